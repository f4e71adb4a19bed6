#pragma once
// The one writer of HARDWARE, the account's field devices (hubs, weather
// stations, cameras, trackers). The register's editors and lists hand their
// rows over through their data set; a hub's new name reaches the devices
// connected to it, and a camera's view names are renamed here too.
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace hardwarerows {

using Int = std::optional<int>;

// A null text is stored as NULL; an invalid date as NULL.
struct HardwareRow {
  int id = 0;  // 0: not stored yet
  int azienda = 0;
  Int luogo, podere, appezzamento, hdwDiRif;
  QString hdwDiRifDesc;
  Int attrezzaturaDiRif, operatoreDiRif;
  QString codice, descrizione, tipoHdw, modello, seriale, ddns, ip, username, pwd;
  QString simNumTel, simPin, simPuk, simSeriale;
  QDate simScadenza, dataUltCambioBat;
  Int periodicitaCambioBat;
  QString acceOnboard, attivo, tlcMotorizzata;
  QString tlcNomeVista1, tlcNomeVista2, tlcNomeVista3, tlcNomeVista4, tlcNomeVista5, tlcNomeVista6;
  QString nomefileGen;
  QVariant lat, lng;  // exact as typed (scaled decimals)
  Int fornitore;
  QDate dataAcquisto;
  QVariant prezzoAcquisto;
  QString note;
  QString connessione, snStazione, snBridge, snTlc, uid, devEui, appEui, appKey, webcam, riavvioRemoto;
  QDate dataInstallazione;
  QString fileMeteo, fileImg;
};

std::vector<rowtable::Described> Tables();

// The account's device; none when the identifier is not one of them.
std::optional<HardwareRow> Read(int id);
// Inserts the row (id 0, which then holds the new identifier) or rewrites the
// stored one with every column. read: the columns as the editor read them; a
// row stored otherwise since is not rewritten (plat::RowChanged).
void Write(HardwareRow& row, const QVariantMap* read = nullptr);

// A data set on HARDWARE (every column selected) whose posts this file
// writes: a new row takes its identifier, an edited one is rewritten when no
// other user changed it since it was read.
void Own(plat::DbQuery& q);

// In the caller's work: the account's device deleted; how many went.
int Remove(int id);
// The name of a camera's view column (one of TLC_NOME_VISTA1..6); the rows changed.
int RenameView(int id, const QString& column, const QString& name);
// A hub's name as its connected devices show it; the rows changed.
int RenameHub(int hubId, const QString& descrizione);

}  // namespace hardwarerows
