#pragma once
// How the treatment editor keeps its places: every box, picture and line of
// text holds the room it will need, so that what a later choice shows moves
// nothing, and the window opens at its natural size.
#include <QString>

class QLabel;
class QWidget;
namespace Ui {
class TfrmTrattamentiProgram;
}

namespace tlayout {

// Every tick box and choice circle of the window framed so that an unticked
// one shows on any background.
void CaselleVisibili(QWidget* finestra);
// Sizes and policies of the form, its three columns and the column of actions.
void Fissa(Ui::TfrmTrattamentiProgram* ui, QWidget* finestra);
// A planned treatment has no estates, executing firm, operators or stock:
// their places go to the rest.
void SenzaEsecuzione(Ui::TfrmTrattamentiProgram* ui);
// Room for the lines of what may be missing to save.
void RigheMancanti(Ui::TfrmTrattamentiProgram* ui, bool programmato);
// Boxes still hidden measure as they will show.
void Rimisura(QWidget* finestra);
// The form whole beside the column of actions, its lists a few lines longer
// than their least.
void DimensioneNaturale(Ui::TfrmTrattamentiProgram* ui, QWidget* finestra);
// A stored picture as large as a thumbnail's place at most.
void RiduciFoto(QLabel* l);
// The BIO and SQNPI marks' pictures.
void Marchi(QLabel* bio, QLabel* sqnpi);
// A picture of the program's icons by file name.
QString FotoProgramma(const QString& file);
// The picture of a file (none for an empty name), named in the label's
// "image" property.
void Foto(QLabel* l, const QString& file);

}  // namespace tlayout
