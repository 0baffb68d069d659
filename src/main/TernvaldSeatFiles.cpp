#include "Ternvald.h"

#include "IntegerText.h"
#include "Messages.h"
#include "SafeFiles.h"
#include "SeatFile.h"
#include "SystemErrorText.h"
#include "Till.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

// Seat files: opening and saving the input of a calculation.

void TForm1::ppna1Click()
{
    OpenDialog1.title = QStringLiteral("Öppna platsfil");
    if (!dialogs_.executeOpen(this, OpenDialog1))
        return;
    openSeatFile(OpenDialog1.fileName);
}

void TForm1::openSeatFile(const QString& fileName)
{
    // As the open dialog leaves it: the file's full name, its folder the working directory.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    OpenDialog1.fileName = path;
    // This leaves the separator and the file name (a missing folder cannot be entered).
    const qsizetype skipped = QDir::setCurrent(folder) ? QDir::currentPath().size() : folder.size();

    StringGrid2->cells().clear(TotalsColumn::Mandates, 0);
    StringGrid2->cells().clear(TotalsColumn::Seats, 0);
    StringGrid2->cells().clear(TotalsColumn::DrawnSeats, 0);

    if (TillForm)
        TillForm->Panel1->setText(skipped < path.size() ? path.mid(skipped) : QString());

    // Regular files only: a FIFO without a writer would hold the window for good.
    SeatFileReader reader(onFile(path, FileAction::Read, [&path] {
        return readWholeFile(path, MaxSeatFileBytes, InputKind::RegularFile);
    }));
    Edit1->setText(reader.readLine());
    Edit2->setText(reader.readLine());
    Button1Click();
    readSeatFileParties(reader, parseInteger(Edit1->text()), StringGrid1->cells());
}

void TForm1::Spara1Click()
{
    if (OpenDialog1.fileName.isEmpty()) {
        Sparasom1Click();
        return;
    }
    WriteSeatFile(OpenDialog1.fileName);
}

void TForm1::Sparasom1Click()
{
    SaveDialog1.title = QStringLiteral("Spara platsfil som");
    if (!dialogs_.executeSave(this, SaveDialog1))
        return;
    WriteSeatFile(SaveDialog1.fileName);
}

void TForm1::WriteSeatFile(const QString& path)
{
    // Everything is checked before the file is touched, so a refused save leaves it whole.
    const SeatFileBytes file = seatFileBytes(Edit1->text(), Edit2->text(), StringGrid1->cells());
    if (file.outcome == SeatFileOutcome::TooManyParties) {
        ShowMessageBox(Message::PartyCount);
        return;
    }
    onFile(path, FileAction::Save, [&] { writeFileAtomically(path, file.bytes); });
}
