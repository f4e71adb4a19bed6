#include "Anagrafiche.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CFP.h"
#include "Modules.h"
#include "RegistryList.h"

TfrmAnagrafiche::TfrmAnagrafiche(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAnagrafiche");
  setWindowTitle("Anagrafiche");
  setWindowState(FormSize);
  auto* title = new QLabel("ANAGRAFICHE DI BASE", this);
  title->setObjectName("Panel1");
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    return b;
  };
  btTipoLavo = button("btTipoLavo", "Tipi di lavorazione");
  btCliFor = button("btCliFor", "Clienti e fornitori");
  btTipoColtura = button("btTipoColtura", "Tipi di coltura");
  btFasiFenologiche = button("btFasiFenologiche", "Fasi fenologiche");
  btAzienda = button("btAzienda", "Aziende");
  btTerzisti = button("btTerzisti", "Aziende terziste");
  btLuogo = button("btLuogo", "Luoghi");
  btPodere = button("btPodere", "Poderi");
  btAppezzamento = button("btAppezzamento", "Appezzamenti");
  btOperatori = button("btOperatori", "Operatori");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(title);
  for (QPushButton* b : {btTipoLavo, btCliFor, btTipoColtura, btFasiFenologiche, btAzienda, btTerzisti, btLuogo,
                          btPodere, btAppezzamento, btOperatori})
    lay->addWidget(b);
  lay->addStretch();
  connect(btTipoLavo, &QPushButton::clicked, this, [this] { OpenTipoLavoList(this); });
  connect(btCliFor, &QPushButton::clicked, this, [this] { OpenCliForList(this); });
  connect(btTipoColtura, &QPushButton::clicked, this, [this] { OpenModule("TfrmTipoColturaList", this); });
  connect(btFasiFenologiche, &QPushButton::clicked, this, [this] { OpenModule("TfrmFasiFenologiche", this); });
  connect(btAzienda, &QPushButton::clicked, this, [this] { OpenModule("TfrmAziendaList", this); });
  connect(btTerzisti, &QPushButton::clicked, this, [this] { OpenModule("TfrmAziendeTerzistiList", this); });
  connect(btLuogo, &QPushButton::clicked, this, [this] { OpenModule("TfrmLuogoList", this); });
  connect(btPodere, &QPushButton::clicked, this, [this] { OpenModule("TfrmPodereList", this); });
  connect(btAppezzamento, &QPushButton::clicked, this, [this] { OpenModule("TfrmAppezzamentoList", this); });
  connect(btOperatori, &QPushButton::clicked, this, [this] { OpenOperatoriList(this); });
}

void OpenAnagrafiche(QWidget* parent) {
  TfrmAnagrafiche dlg(parent);
  dlg.exec();
}
