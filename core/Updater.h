#pragma once
// Hands a downloaded update to the updater program. Starting it with
// elevation is a Windows facility: on this system the request is only
// recorded and reported, and the start counts as failed.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct UpdaterCommand {
  QString program;     // full path of the updater
  QStringList arguments;
  QString folder;      // working folder
  bool elevated = true;
};

// "program arg1 arg2 (elevato)"
QString DescribeUpdaterCommand(const UpdaterCommand& c);

// Every request of this run, in order, whoever served it.
QList<UpdaterCommand>& UpdaterRequests();

// Another way to start the updater (tests); nullptr restores the default.
using UpdaterStarter = std::function<bool(const UpdaterCommand&)>;
void SetUpdaterStarter(UpdaterStarter starter);

// True when the updater is running.
bool StartUpdater(const UpdaterCommand& c);
