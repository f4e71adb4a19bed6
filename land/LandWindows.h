#pragma once
// Windows of the land registry that other subsystems open.
class QWidget;

void OpenTipoColturaList(QWidget* parent);
void OpenFasiFenologicheWindow(QWidget* parent);
