#pragma once
// The result of each check the treatment editor runs on its product, read
// from the stored treatments, rules and limits.
#include <QDateTime>
#include <QString>
#include <functional>

struct ControlliDati {
  bool programmato = false;
  int fito = 0, regola = 0, coltura = 0;
  // The company with its name, estates ("0001,0002") and plots of a done
  // treatment; for a planned one no company and the model's text.
  int azienda = 0;
  QString aziendaNome, poderi, appezzamenti;
  QDateTime data;
  bool aziendaBIO = false, aziendaSQNPI = false;
};

// The result text of the check of a code 101..112 (see EseguiControlli).
std::function<QString(int)> EsitoControllo(const ControlliDati& d);
