#pragma once
// The harvest fixture: the data module on a copy of the main template and
// the storage stub, with a small farm of its own (company, firms, place, estate,
// plots, disciplinare) for accounts 100 and 200.
#include <QDate>
#include <QString>
#include <QVariant>

#include "CFP.h"
#include "DBData.h"
#include "HarvestData.h"
#include "RaccoltaRows.h"
#include "Seed.h"
#include "TestSupport.h"
#include "WebFixture.h"

namespace harvesttest {

using testsupport::Exec;
using testsupport::Scalar;

class HarvestTest : public testsupport::WebTest {
 protected:
  void SetUp() override {
    RegisterHarvestQueries();
    WebTest::SetUp();
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 9001 + o, .account = acc, .code = "A1", .name = "AZIENDA PROVA",
          .shortName = "PROVA", .colour = "clWhite"});
      for (int i = 0; i < 3; ++i)
        seed::Add(main(), seed::Party{.id = 9001 + o + i, .account = acc, .code = "C",
            .name = QString("DITTA %1").arg(i), .kind = "CLIENTE", .shortName = QString("D%1").arg(i)});
      seed::Add(main(), seed::Place{.id = 9001 + o, .account = acc, .name = "LUOGO UNO", .shortName = "L1"});
      seed::Add(main(), seed::Estate{.id = 9001 + o, .account = acc, .code = "P1", .name = "PODERE UNO",
          .company = 9001 + o, .place = 9001 + o});
      seed::Add(main(), seed::CropType{.id = 9001 + o, .account = acc, .name = "VITE PROVA"});
      seed::Add(main(), seed::Variety{.id = 9001 + o, .account = acc, .name = "PROVA N.", .cropType = 9001 + o});
      seed::Add(main(), seed::Disciplinare{.id = 9001 + o, .account = acc, .name = "DOC PROVA", .cropType = 9001 + o,
          .variety = 9001 + o, .year = 2024, .yield = 100, .price = 10});
    }
  }

  // A plot of the test variety of account 100.
  void Plot(int id, double area, QVariant annoImpianto) {
    seed::Add(main(), seed::Plot{.id = id, .account = 100, .code = "AP", .name = "APP", .company = 9001,
        .estate = 9001, .place = 9001, .cropType = 9001, .variety = 9001, .area = area,
        .more = {{"ANNO_IMPIANTO", annoImpianto}}});
  }

  // A delivery row of an account, as its one writer stores it; its id.
  int Delivery(int account, raccoltarows::DeliveryRow r) {
    testsupport::AsAccount as(account);
    raccoltarows::Write(r);
    return r.id;
  }

  // A complete delivery form of account 100.
  harvest::RaccoltaForm Form(const QString& rag, const QString& qli = "12,50") {
    harvest::RaccoltaForm f;
    f.proprietaria = 9001;
    f.cheEsegue = 9001;
    f.trasporta = 9002;
    f.destinatario = 9003;
    f.disciplinare = 9001;
    f.annoDisciplinare = 2024;
    f.tipoColtura = 9001;
    f.varieta = 9001;
    f.tipoRaccolta = "MANUALE";
    f.numeroDoc = "15";
    f.ora = "10:30";
    f.qli = qli;
    f.babo = "18,5";
    f.dataRaccolto = QDate::currentDate();
    f.dataDoc = QDate::currentDate();
    f.luoghiIds = harvest::Id4(9001);
    f.poderiIds = harvest::Id4(9001);
    f.appezzamentiIds = "0001";
    f.superficie = 1000;
    f.anyPlot = true;
    f.raggruppamento = rag;
    return f;
  }

  int Count(const QString& table, const QString& where = "TRUE", const QVariantList& v = {}) {
    return Scalar(main(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, v).toInt();
  }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }
};

}  // namespace harvesttest

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace harvesttest {

// Keys typed into an edit, then the edit left.
inline void Type(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->selectAll();
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(e, &del);
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(e, &press);
  }
  emit e->editingFinished();
}

inline bool Choose(QComboBox* cb, const QString& item) {
  const int i = cb->findText(item);
  if (i < 0) return false;
  cb->setCurrentIndex(i);
  emit cb->activated(i);
  return true;
}

// A mouse click on a cell of a list, press and release as the mouse gives them.
inline void ClickCell(QAbstractItemView* v, int row, int column) {
  const QPoint p = v->visualRect(v->model()->index(row, column)).center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, p, v->viewport()->mapToGlobal(p), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &e);
  }
}

// A double click on a cell of a list, as the mouse gives it.
inline void DoubleClickCell(QAbstractItemView* v, int row, int column) {
  ClickCell(v, row, column);
  const QPoint p = v->visualRect(v->model()->index(row, column)).center();
  for (QEvent::Type t : {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, p, v->viewport()->mapToGlobal(p), Qt::LeftButton,
                  t == QEvent::MouseButtonDblClick ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &e);
  }
}

// A key pressed on a list that has the focus.
inline void PressKey(QAbstractItemView* v, Qt::Key key) {
  v->setFocus();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(v, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(v, &release);
}

}  // namespace harvesttest
