#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What a file dialog keeps between its uses, in the classic dialog's terms. The filter reads
// "Description|pattern|Description|pattern"; filterIndex counts its entries from 1.
struct FileDialogState
{
    QString title;
    QString filter;
    QString defaultExtension;
    QString fileName;
    int filterIndex = 1;
};

// The printer that the print dialogs list after the system's printers: the printout as a PDF
// file, as a modern Windows lists its PDF printer.
inline const QString PdfPrinterName = QStringLiteral("PDF-fil");

// What a print dialog keeps between its uses.
struct PrintDialogState
{
    QString printerName; // empty: the system's default printer
    int copies = 1;
    bool printToFile = false;
    bool pdf = false; // PdfPrinterName chosen; printerName is then empty
};

// The answers to the question whether to save changes before they are lost.
enum class SaveChangesAnswer { Save, Discard, Cancel };

// The name a save or open dialog returns for the typed name: a name without an extension gets
// the extension of the chosen file type (filterIndex, from 1), but only while the dialog's
// default extension is not empty.
QString completeFileName(const QString& typedName, const FileDialogState& state, int filterIndex);

// The general error handler's text: a full stop is appended when the last character sorts
// after ".".
QString errorTextWithFullStop(const QString& text);

// Every message box and file or print dialog of the program goes through this interface, so
// that tests can answer them. Each call is modal and returns when the user has answered.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // "Information", information icon, OK, centred on the screen.
    virtual void showInformation(QWidget* parent, const QString& text) = 0;
    // Titled with the application title, error icon, OK. The text is shown as given.
    virtual void showError(QWidget* parent, const QString& text) = 0;

    // On OK the state's fileName and filterIndex hold the choice, and the program's current
    // directory becomes the chosen file's folder. Returns false on cancel; the state stays.
    virtual bool executeOpen(QWidget* parent, FileDialogState& state) = 0;
    virtual bool executeSave(QWidget* parent, FileDialogState& state) = 0;
    virtual bool executePrint(QWidget* parent, PrintDialogState& state) = 0;

    // "Spara ändringar", question icon, the buttons "Spara", "Spara inte" and "Avbryt" (also
    // Escape and the close box).
    virtual SaveChangesAnswer askSaveChanges(QWidget* parent, const QString& text) = 0;
    // A question before an act that is not undone by itself: question icon, the buttons
    // `yes` and "Avbryt" (also Escape and the close box), "Avbryt" the default. True for `yes`.
    virtual bool askToProceed(QWidget* parent, const QString& text, const QString& yes) = 0;

    // A question titled `title`, question icon, the buttons "Ja" and "Nej"; "Nej" is the
    // default and the answer of Escape and the close box. True for "Ja".
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
};

// A save dialog that asks before it replaces a file that is there ("Filen X finns redan. Vill
// du ersätta den?", "Nej" the default); "Nej" opens the dialog again with the name chosen.
// False when the user cancels the dialog.
bool executeSaveAskingToReplace(Dialogs& dialogs, QWidget* parent, FileDialogState& state);
