#include "CountDialog.h"

#include "CountFile.h"
#include "CountReport.h"
#include "CountReportPdf.h"
#include "ElectionPage.h"
#include "Errors.h"
#include "HandlerGuard.h"
#include "JoinedNames.h"
#include "LotDrawing.h"
#include "SafeFiles.h"
#include "SystemErrorText.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Count;

namespace {

// The problems listed under the tabs: the first few, as the file reader words them.
constexpr int ShownProblems = 3;

constexpr QSize DefaultSize(1060, 760);

QList<CountedPerson> electedOf(const std::optional<ElectionCount>& count)
{
    QList<CountedPerson> persons;
    if (!count)
        return persons;
    for (const ElectedPerson& person : count->elected)
        persons.append(
            {person.name, person.firstGroup >= 0 && person.firstGroup < count->groups.size()
                              ? count->groups.at(person.firstGroup).name()
                              : QString()});
    return persons;
}

// 22 §: each member's substitutes in the order they serve, and the readings applied.
QStringList substituteOrderLines(const MeetingCount& count)
{
    if (!count.members || !count.substitutes)
        return {};
    QStringList lines{QStringLiteral("Ersättarnas ordning (22 §):")};
    for (const SubstituteOrder& order : count.substituteOrder) {
        QStringList substitutes;
        for (const SubstituteEntry& entry : order.order)
            substitutes.append(entry.name);
        const QString group =
            order.memberGroup >= 0 && order.memberGroup < count.members->groups.size()
                ? count.members->groups.at(order.memberGroup).name()
                : QString();
        lines.append(QStringLiteral("%1 (%2): %3")
                         .arg(order.member, group, substitutes.join(QStringLiteral(", "))));
    }
    lines.append(count.substituteOrderTexts);
    return lines;
}

} // namespace

CountDialog::CountDialog(Dialogs& dialogs, const Meeting& meeting, const QString& fileName,
                         QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), fileName_(fileName)
{
    // "*" after the caption while the count differs from its file.
    setWindowTitle(QStringLiteral("Valet vid sammanträdet[*]"));
    countFileDialog.title = QStringLiteral("Spara valräkningen");
    countFileDialog.filter = QStringLiteral("Valräkning (*.nval)|*.nval|Alla filer (*.*)|*.*");
    countFileDialog.defaultExtension = CountFileSuffix;
    pdfDialog.title = QStringLiteral("Exportera protokollsutdraget");
    pdfDialog.filter = QStringLiteral("PDF-dokument (*.pdf)|*.pdf|Alla filer (*.*)|*.*");
    pdfDialog.defaultExtension = QStringLiteral("pdf");

    bodyLabel = new QLabel(QStringLiteral("&Organ:"), this);
    body = new QLineEdit(this);
    bodyLabel->setBuddy(body);
    committeeLabel = new QLabel(QStringLiteral("&Nämnd:"), this);
    committee = new QLineEdit(this);
    committeeLabel->setBuddy(committee);
    dateLabel = new QLabel(QStringLiteral("&Datum:"), this);
    date = new QLineEdit(this);
    date->setPlaceholderText(QStringLiteral("ÅÅÅÅ-MM-DD"));
    date->setMaxLength(10);
    dateLabel->setBuddy(date);
    presentLabel = new QLabel(QStringLiteral("Närvarande ledamöter (&2 §):"), this);
    present = new QSpinBox(this);
    present->setRange(0, MaxBallotCount);
    present->setSpecialValueText(QStringLiteral("okänt"));
    presentLabel->setBuddy(present);
    officerLabel = new QLabel(QStringLiteral("Valförr&ättare (4 §):"), this);
    officer = new QLineEdit(this);
    officerLabel->setBuddy(officer);
    surplusLabel = new QLabel(QStringLiteral("Namn utöver antalet (1&0 §) räknas bland:"), this);
    surplus = new QComboBox(this);
    surplus->addItem(QStringLiteral("skrivna"));
    surplus->addItem(QStringLiteral("beaktade"));
    surplus->setToolTip(QStringLiteral(
        "Lagen säger inte om namnen utöver antalet som ska väljas räknas bland namnen som de är "
        "skrivna eller bland dem som räknas efter 10 § första stycket; valförrättaren väljer."));
    surplusLabel->setBuddy(surplus);

    tabs = new QTabWidget(this);
    membersPage = new ElectionPage(ElectionKind::Members, tabs);
    substitutesPage = new ElectionPage(ElectionKind::Substitutes, tabs);
    tabs->addTab(membersPage, QStringLiteral("&Ledamöter"));
    tabs->addTab(substitutesPage, QStringLiteral("&Ersättare"));

    problemText = new QLabel(this);
    problemText->setWordWrap(true);
    problemText->setTextFormat(Qt::PlainText);
    save = new QPushButton(QStringLiteral("&Spara"), this);
    save->setToolTip(QStringLiteral("Sparar valräkningen."));
    exportPdf = new QPushButton(QStringLiteral("E&xportera PDF..."), this);
    exportPdf->setToolTip(QStringLiteral("Skriver protokollsutdraget som PDF."));
    for (QPushButton* button : {save, exportPdf})
        button->setAutoDefault(false);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));

    auto* fields = new QGridLayout;
    fields->addWidget(bodyLabel, 0, 0);
    fields->addWidget(body, 0, 1);
    fields->addWidget(committeeLabel, 0, 2);
    fields->addWidget(committee, 0, 3);
    fields->addWidget(dateLabel, 0, 4);
    fields->addWidget(date, 0, 5);
    fields->addWidget(presentLabel, 1, 0);
    fields->addWidget(present, 1, 1, Qt::AlignLeft);
    fields->addWidget(officerLabel, 1, 2);
    fields->addWidget(officer, 1, 3);
    fields->addWidget(surplusLabel, 1, 4);
    fields->addWidget(surplus, 1, 5);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(save);
    bottom->addWidget(exportPdf);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(tabs, 1);
    layout->addWidget(problemText);
    layout->addLayout(bottom);

    // The count as given.
    body->setText(meeting.body);
    committee->setText(meeting.committee);
    date->setText(meeting.date);
    present->setValue(meeting.present.value_or(0));
    officer->setText(meeting.returningOfficer);
    surplus->setCurrentIndex(meeting.surplus == SurplusReading::Written ? 0 : 1);
    membersPage->setElection(meeting.members);
    substitutesPage->setElection(meeting.substitutes);
    savedBytes_ = countFileBytes(meeting);

    for (QLineEdit* edit : {body, committee, date, officer})
        connectGuarded(edit, &QLineEdit::textChanged, this, &CountDialog::recount);
    connectGuarded(present, &QSpinBox::valueChanged, this, &CountDialog::recount);
    connectGuarded(surplus, &QComboBox::currentIndexChanged, this, &CountDialog::recount);
    for (ElectionPage* page : {membersPage, substitutesPage}) {
        connectGuarded(page, &ElectionPage::changed, this, &CountDialog::recount);
        connect(page, &ElectionPage::recordRequested, this, [this, page](const RecordedDraw& draw) {
            runGuarded(dialogs_, this, [&] { recordDraw(page, draw); });
        });
        connect(page, &ElectionPage::drawRequested, this, [this](ElectionKind kind) {
            runGuarded(dialogs_, this, [&] { drawByProgram(kind); });
        });
        connect(page, &ElectionPage::undoRequested, this,
                [this](ElectionKind kind) { runGuarded(dialogs_, this, [&] { undoDraw(kind); }); });
    }
    connectGuarded(save, &QPushButton::clicked, this, &CountDialog::saveClick);
    connectGuarded(exportPdf, &QPushButton::clicked, this, &CountDialog::exportPdfClick);
    connectGuarded(buttons, &QDialogButtonBox::accepted, this, &CountDialog::okClick);
    connectGuarded(buttons, &QDialogButtonBox::rejected, this, &CountDialog::cancelClick);
    recount();
    // Room for the ballot lines and the rounds side by side, within the screen.
    const QSize room = screen() ? screen()->availableGeometry().size() : DefaultSize;
    resize(DefaultSize.boundedTo(room).expandedTo(minimumSizeHint()));
}

Meeting CountDialog::meeting() const
{
    Meeting meeting;
    meeting.body = body->text().trimmed();
    meeting.committee = committee->text().trimmed();
    meeting.date = date->text().trimmed();
    if (present->value() > 0)
        meeting.present = present->value();
    meeting.returningOfficer = officer->text().trimmed();
    meeting.surplus =
        surplus->currentIndex() == 1 ? SurplusReading::Counted : SurplusReading::Written;
    meeting.members = membersPage->election();
    meeting.substitutes = substitutesPage->election();
    return meeting;
}

bool CountDialog::isModified() const
{
    return countFileBytes(meeting()) != savedBytes_;
}

QString CountDialog::shownFileName() const
{
    return fileName_.isEmpty() ? QStringLiteral("Ny valräkning") : QFileInfo(fileName_).fileName();
}

// Every change counts the meeting anew; the file's reader names what could not be read back.
void CountDialog::recount()
{
    const Meeting now = meeting();
    count_ = countMeeting(now);
    problems_ = parseCountFile(countFileBytes(now), shownFileName()).problems;
    if (!now.members && !now.substitutes)
        problems_.prepend(QStringLiteral("Ange platserna för ledamöter eller ersättare."));
    membersPage->showCount(count_.members ? &*count_.members : nullptr);
    substitutesPage->showCount(count_.substitutes ? &*count_.substitutes : nullptr,
                               substituteOrderLines(count_));
    // A refusal of the count (3 §) is what the reader refuses too; it is said once.
    QStringList shown;
    if (count_.refused)
        shown.append(count_.refusal);
    for (qsizetype i = 0; !count_.refused && i < problems_.size() && i < ShownProblems; ++i)
        shown.append(problems_.at(i));
    if (!count_.refused && problems_.size() > ShownProblems)
        shown.append(QStringLiteral("... och %1 fel till.").arg(problems_.size() - ShownProblems));
    problemText->setText(shown.join(u'\n'));
    problemText->setVisible(!shown.isEmpty());
    setWindowModified(isModified());
}

void CountDialog::recordDraw(ElectionPage* page, const RecordedDraw& draw)
{
    page->addDraw(draw);
}

// The program draws every lot the election waits for, one after the other, after asking; the
// seed is shown so that the draw can be repeated.
void CountDialog::drawByProgram(ElectionKind kind)
{
    const Meeting now = meeting();
    const auto& counted = kind == ElectionKind::Members ? count_.members : count_.substitutes;
    const Tie* tie = counted ? counted->pendingTie() : nullptr;
    if (!tie)
        return;
    QStringList tied;
    for (const int group : tie->groups)
        tied.append(counted->groups.at(group).name());
    const QString question =
        QStringLiteral("Programmet lottar platsen i omgång %1 mellan %2, och de lottningar som "
                       "följer i samma val. Lotten registreras i valräkningen med slumpfröet, så "
                       "att lottningen kan upprepas. Vill du att programmet lottar?")
            .arg(tie->round)
            .arg(joinedNames(tied));
    if (!dialogs_.askToProceed(this, question, QStringLiteral("Lotta")))
        return;
    const quint32 seed = LotGenerator::timeOfDayMilliseconds();
    const Meeting drawn = drawPending(now, seed);
    const auto& before = kind == ElectionKind::Members ? now.members : now.substitutes;
    const auto& after = kind == ElectionKind::Members ? drawn.members : drawn.substitutes;
    if (!before || !after || after->draws.size() == before->draws.size())
        return;
    ElectionPage* page = kind == ElectionKind::Members ? membersPage : substitutesPage;
    page->setDraws(after->draws);
    QStringList made;
    for (qsizetype i = before->draws.size(); i < after->draws.size(); ++i) {
        const RecordedDraw& draw = after->draws.at(i);
        made.append(QStringLiteral("Omgång %1: platsen gick till %2 (slumpfrö %3).")
                        .arg(draw.round)
                        .arg(draw.winner)
                        .arg(draw.seed ? QString::number(*draw.seed) : QString()));
    }
    dialogs_.showInformation(this, QStringLiteral("Programmet lottade med slumpfröet %1.\n%2")
                                       .arg(seed)
                                       .arg(made.join(u'\n')));
}

// A draw recorded by mistake is taken back after a question; the count then waits for its lot
// again.
void CountDialog::undoDraw(ElectionKind kind)
{
    ElectionPage* page = kind == ElectionKind::Members ? membersPage : substitutesPage;
    QList<RecordedDraw> draws = page->draws();
    if (draws.isEmpty())
        return;
    const RecordedDraw& last = draws.constLast();
    const QString origin = last.origin == DrawOrigin::Program
                               ? QStringLiteral("lottad av programmet (slumpfrö %1)")
                                     .arg(last.seed ? QString::number(*last.seed) : QString())
                               : QStringLiteral("dragen vid sammanträdet");
    if (!dialogs_.askToProceed(
            this,
            QStringLiteral("Den senaste lottningen i valet av %1, omgång %2 mellan %3 med %4 som "
                           "vinnare, %5, tas bort ur valräkningen.")
                .arg(kind == ElectionKind::Members ? QStringLiteral("ledamöter")
                                                   : QStringLiteral("ersättare"))
                .arg(last.round)
                .arg(joinedNames(last.between), last.winner, origin),
            QStringLiteral("Ta bort")))
        return;
    draws.removeLast();
    page->setDraws(draws);
}

void CountDialog::saveClick()
{
    saveCount();
}

// A count that the file's reader would refuse is not saved. A file the dialog did not write is
// replaced only after a question; a failing write throws to the handler guard and leaves the
// earlier file as it was.
bool CountDialog::saveCount()
{
    recount();
    if (!problems_.isEmpty()) {
        dialogs_.showInformation(
            this, QStringLiteral("Valräkningen kan inte sparas förrän den är rättad:\n%1")
                      .arg(problems_.join(u'\n')));
        return false;
    }
    QString path = fileName_;
    if (path.isEmpty()) {
        countFileDialog.fileName =
            (committee->text().trimmed().isEmpty()
                 ? QStringLiteral("Valräkning")
                 : QStringLiteral("Valräkning %1").arg(committee->text().trimmed())) +
            u'.' + CountFileSuffix;
        if (!executeSaveAskingToReplace(dialogs_, this, countFileDialog))
            return false;
        path = countFileDialog.fileName;
    } else if (!replaceWithoutAsking_ && QFileInfo::exists(path) &&
               !dialogs_.askYesNo(this, countFileDialog.title,
                                  QStringLiteral("Filen %1 finns redan. Vill du ersätta den?")
                                      .arg(QFileInfo(path).fileName()))) {
        return false;
    }
    const QByteArray bytes = countFileBytes(meeting());
    onFile(path, FileAction::Save, [&] { writeFileAtomically(path, bytes); });
    fileName_ = path;
    savedBytes_ = bytes;
    replaceWithoutAsking_ = true;
    recount();
    return true;
}

void CountDialog::exportPdfClick()
{
    recount();
    if (count_.refused || !problems_.isEmpty()) {
        dialogs_.showInformation(
            this, QStringLiteral("Protokollsutdraget kan inte göras förrän valräkningen är "
                                 "rättad:\n%1")
                      .arg(count_.refused ? count_.refusal : problems_.join(u'\n')));
        return;
    }
    const QString base = fileName_.isEmpty() ? QStringLiteral("Protokollsutdrag")
                                             : QFileInfo(fileName_).completeBaseName();
    const QString folder = fileName_.isEmpty() ? QString() : QFileInfo(fileName_).absolutePath();
    pdfDialog.fileName = (folder.isEmpty() ? base : folder + u'/' + base) + QStringLiteral(".pdf");
    if (!executeSaveAskingToReplace(dialogs_, this, pdfDialog))
        return;
    const QByteArray pdf =
        countReportPdf(buildCountReport(meeting(), count_, QDate::currentDate()));
    if (pdf.isEmpty())
        throw UserVisibleError(QStringLiteral("PDF-filen kunde inte göras."));
    const QString path = pdfDialog.fileName;
    onFile(path, FileAction::Save, [&] { writeFileAtomically(path, pdf); });
}

// OK takes a count that is decided and saved: the plan stores the persons and the file's name,
// so the file must hold what was counted.
void CountDialog::okClick()
{
    recount();
    if (count_.refused) {
        dialogs_.showInformation(this, count_.refusal);
        return;
    }
    if (!problems_.isEmpty()) {
        dialogs_.showInformation(
            this, QStringLiteral("Valräkningen kan inte godtas förrän den är rättad:\n%1")
                      .arg(problems_.join(u'\n')));
        return;
    }
    for (const auto* counted : {&count_.members, &count_.substitutes})
        if (*counted && (*counted)->status == CountStatus::AwaitingDraw) {
            dialogs_.showInformation(
                this,
                QStringLiteral("Valet av %1 väntar på lottning i omgång %2. Registrera "
                               "lottningen vid sammanträdet eller låt programmet lotta "
                               "först.")
                    .arg((*counted)->kind == ElectionKind::Members ? QStringLiteral("ledamöter")
                                                                   : QStringLiteral("ersättare"))
                    .arg((*counted)->pendingTie() ? (*counted)->pendingTie()->round : 0));
            return;
        }
    if (!fileHoldsCount()) {
        switch (dialogs_.askSaveChanges(
            this, QStringLiteral("Valräkningen är inte sparad. Vill du spara den? Nämndplanen "
                                 "tar bara emot resultatet av en sparad valräkning."))) {
        case SaveChangesAnswer::Save:
            if (!saveCount())
                return;
            break;
        case SaveChangesAnswer::Discard:
            QDialog::reject();
            return;
        case SaveChangesAnswer::Cancel:
            return;
        }
    }
    CountedElection result;
    result.fileName = fileName_;
    result.meeting = meeting();
    result.members = electedOf(count_.members);
    result.substitutes = electedOf(count_.substitutes);
    counted_ = result;
    accept();
}

// The count file holds the count shown: it reads, and as the same count.
bool CountDialog::fileHoldsCount() const
{
    if (fileName_.isEmpty())
        return false;
    try {
        const CountFileResult read = readCountFile(fileName_);
        return read.meeting && *read.meeting == meeting();
    } catch (const FileError&) {
        return false;
    }
}

void CountDialog::cancelClick()
{
    if (isModified()) {
        switch (dialogs_.askSaveChanges(
            this,
            QStringLiteral("Vill du spara ändringarna i valräkningen %1?").arg(shownFileName()))) {
        case SaveChangesAnswer::Save:
            if (!saveCount())
                return;
            break;
        case SaveChangesAnswer::Discard:
            break;
        case SaveChangesAnswer::Cancel:
            return;
        }
    }
    QDialog::reject();
}

// Escape and the close box ask as Avbryt does.
void CountDialog::reject()
{
    runGuarded(dialogs_, this, [this] { cancelClick(); });
}
