// The search screen of a record kind.
#include "screens/search_screen.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSizeGrip>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "about/about_box.h"
#include "history/history_change_log.h"
#include "patch/entry_value.h"
#include "patch/search_run.h"
#include "patch/validate.h"
#include "platform/main_form.h"
#include "platform/help_viewer.h"
#include "platform/last_save.h"
#include "platform/path_bytes.h"
#include "platform/mask_edit.h"
#include "platform/message_box.h"
#include "screens/edit_dialog.h"
#include "screens/handed_file.h"
#include "screens/found_saves_window.h"
#include "screens/program_saves.h"
#include "screens/history_window.h"
#include "screens/program_history.h"
#include "screens/save_file_dialog.h"
#include "screens/search_ui_adapter.h"
#include "screens/status_note.h"

namespace arcsaga {

namespace {

constexpr int kPanelWidth = 300;
constexpr int kPlaceLookupMs = 500;  // how often the panel asks the running save search again
constexpr int kHelpContext = 1;
constexpr int kNoteMs = 15000;  // how long a note stays in the status bar

}  // namespace

TSearchScreen::TSearchScreen(QWidget* owner, const TRecordKind& kind)
    : TFieldForm(owner, kind.layout,
                 QString::fromUtf8(kind.searchScreenKey.data(),
                                   static_cast<qsizetype>(kind.searchScreenKey.size()))),
      kind_(kind)
{
    // The help page belongs to the application; the screen names it when it is made.
    SetHelpFile(DefaultHelpFile());
    BindWidgets(ScreensOf(kind).setUpSearchScreen(*this));
}

TSearchScreen::~TSearchScreen() = default;

TFormPtr<TEditDialog> TSearchScreen::NewEditDialog()
{
    return MakeForm<TEditDialog>(this, kind_);
}

void TSearchScreen::BindWidgets(const TSearchScreenParts& parts)
{
    BindFieldWidgets(parts.fields, TFieldRole::Search);
    client_ = parts.client;
    // The menu bar stands above the body, as a window's menu does; the body keeps its size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(parts.menu);
    client_->setMinimumSize(client_->size());
    layout->addWidget(client_);

    statusBar_ = parts.statusBar;
    panel_ = new QLabel(statusBar_);
    panel_->setObjectName(QStringLiteral("StatusPanel1"));
    panel_->setFixedWidth(kPanelWidth);
    statusBar_->addWidget(panel_);
    note_ = new TStatusNote(*statusBar_, *this);
    client_->installEventFilter(this);
    statusBar_->installEventFilter(this);
    panel_->installEventFilter(this);
    connect(&placeLookup_, &QTimer::timeout, this, &TSearchScreen::FindFilePlace);

    setAcceptDrops(true);
    connect(parts.open, &QAction::triggered, this, &TSearchScreen::OpenO1Click);
    connect(parts.foundSaves, &QAction::triggered, this, &TSearchScreen::FoundSavesS1Click);
    connect(parts.history, &QAction::triggered, this, &TSearchScreen::HistoryR1Click);
    connect(parts.help, &QAction::triggered, this, &TSearchScreen::Help01Click);
    connect(parts.about, &QAction::triggered, this, &TSearchScreen::About1Click);
    connect(parts.search, &QPushButton::clicked, this, &TSearchScreen::Button1Click);
    connect(parts.back, &QPushButton::clicked, this, &TSearchScreen::Button2Click);
    parts.firstFocus->setFocus();

    ui_ = std::make_unique<TQtSearchUi>(*this, [this] { return NewEditDialog(); });
    // The title names the kind, so that a task bar tells the two screens apart.
    caption_ = QStringLiteral("%1（%2）")
                   .arg(windowTitle(), QString::fromUtf8(kind_.shortName.data(),
                                                         static_cast<qsizetype>(kind_.shortName.size())));
    // The save chosen last, here or on the other screen, in this run or an earlier one.
    SetFileName(LastSave());
    if (const QString note = TakeHandOverNote(fileName_); !note.isEmpty())
        statusBar_->showMessage(note, kNoteMs);
}

void TSearchScreen::TakeHandedFile(const QString& path)
{
    if (searching_) {
        handedDuringSearch_ = path;
        statusBar_->showMessage(HandedOverAfterSearchNote(path));
        return;
    }
    ChooseFile(path);
    statusBar_->showMessage(HandedOverNote(path), kNoteMs);
}

QString TSearchScreen::StatusNote() const
{
    return statusBar_->currentMessage();
}

void TSearchScreen::SetFileName(const QString& fileName)
{
    fileName_ = fileName;
    std::error_code error;
    const std::filesystem::path bytes = PathBytes(fileName).toStdString();
    realFile_ = fileName.isEmpty() ? std::filesystem::path() : std::filesystem::canonical(bytes, error);
    if (error)
        realFile_ = bytes;
    panel_->setToolTip(QDir::toNativeSeparators(ShownPath(fileName)));
    FindFilePlace();
    const QString name = ShownFileName(fileName);
    setWindowTitle(name.isEmpty() ? caption_ : caption_ + QStringLiteral(" - ") + name);
}

void TSearchScreen::ChooseFile(const QString& fileName)
{
    SetFileName(fileName);
    RememberSave(fileName);  // a store that cannot be written is reported; the choice holds
}

void TSearchScreen::FindFilePlace()
{
    const TFoundSavesView found = ProgramSaveSearch().View();
    place_ = realFile_.empty() ? std::nullopt : SavePlaceName(realFile_, found.places);
    if (place_ || found.finished || realFile_.empty())
        placeLookup_.stop();
    else if (!placeLookup_.isActive())
        placeLookup_.start(kPlaceLookupMs);
    ShowFileInPanel();
}

void TSearchScreen::ShowFileInPanel()
{
    // The panel is wider than a narrow screen's status bar: fit the part in view, left of the
    // size grip, so that the file's name at the end is always seen.
    int right = statusBar_->contentsRect().right() + 1;
    if (const auto* grip = statusBar_->findChild<QSizeGrip*>();
        grip != nullptr && grip->isVisibleTo(statusBar_))
        right = std::min(right, grip->x());
    const int width = std::max(0, std::min(panel_->contentsRect().width(), right - panel_->x()));
    const QFontMetrics metrics = panel_->fontMetrics();
    if (place_) {
        // The place, then the path below it with its folders cut in the middle first: the
        // launcher and place and the file's name are what tell two saves apart.
        const QString head = place_->place + QStringLiteral("　");
        const qsizetype slash = place_->within.lastIndexOf(QLatin1Char('/'));
        const QString folders = place_->within.left(slash + 1);
        const QString name = place_->within.mid(slash + 1);
        const int room = width - metrics.horizontalAdvance(head) - metrics.horizontalAdvance(name);
        if (room >= metrics.horizontalAdvance(QStringLiteral("…/")) || folders.isEmpty()) {
            panel_->setText(head + metrics.elidedText(folders, Qt::ElideMiddle, std::max(0, room)) + name);
        } else {
            // Too narrow for the name too: the place stays whole, as the title names the file.
            const int nameRoom = std::max(0, width - metrics.horizontalAdvance(head));
            panel_->setText(metrics.elidedText(head, Qt::ElideRight, width) +
                            (nameRoom > 0 ? metrics.elidedText(name, Qt::ElideMiddle, nameRoom) : QString()));
        }
        return;
    }
    panel_->setText(
        metrics.elidedText(QDir::toNativeSeparators(ShownPath(fileName_)), Qt::ElideMiddle, width));
}

QString TSearchScreen::StatusText() const
{
    return panel_->text();
}

void TSearchScreen::FormClose()
{
    statusBar_->clearMessage();
    TFieldForm::FormClose();
}

void TSearchScreen::OpenFile()
{
    TSaveFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    // It opens in the folder of the last save chosen, with that save selected.
    StartSaveDialogAt(dialog, fileName_.isEmpty() ? LastSaveChosen() : fileName_, true);
    // A cancelled dialog leaves the file chosen before.
    if (dialog.exec() == mrOk)
        ChooseFile(dialog.selectedFiles().value(0));
}

void TSearchScreen::ShowFoundSaves()
{
    const TFormPtr<TFoundSavesWindow> window = MakeForm<TFoundSavesWindow>(this, ProgramSaveSearch());
    if (window->exec() == mrOk)
        ChooseFile(PathFromBytes(QByteArray::fromStdString(window->ChosenFile())));
}

void TSearchScreen::ShowHistory()
{
    const TFormPtr<THistoryWindow> window = MakeForm<THistoryWindow>(this, ProgramHistory(), fileName_);
    window->exec();
}

void TSearchScreen::ShowHelpTopic()
{
    ShowHelpContext(kHelpContext, MainForm());
}

void TSearchScreen::ShowAbout()
{
    const TFormPtr<TAboutBox> about = MakeForm<TAboutBox>(this);
    about->exec();
}

void TSearchScreen::StartSearch()
{
    // "?" is a value the user could not read; a search must know at least one.
    std::vector<std::optional<int>> values;
    for (TMaskEdit* edit : edits_) values.push_back(SearchEntryValue(edit->Text().toStdString()));
    // With no value known the records are found where two saves differ: the other one chosen
    // here. Enter answers No, as the plain message it once was.
    QString other;
    if (std::none_of(values.begin(), values.end(),
                     [](const std::optional<int>& v) { return v.has_value(); })) {
        if (ShowMessageBox(QString::fromUtf8(kNoKnownValueCompareMessage),
                           QString::fromUtf8(kValidateCaption), TMsgIcon::Question,
                           TMsgButtons::YesNoDefaultNo) != mrYes)
            return;
        TSaveFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("CompareDialog1"));
        StartSaveDialogAt(dialog, fileName_, false);
        if (dialog.exec() != mrOk || dialog.selectedFiles().isEmpty())
            return;
        other = dialog.selectedFiles().first();
    }
    // Every change goes into the history before the closing message; a history that cannot
    // keep it never stops the change, and the user hears of it once, after the message.
    // A step cut short on this save while the game held it is dealt with first: the run's
    // clean-up of temporary files must not take the copy such a step still needs.
    FinishInterruptedSteps(ProgramHistory());
    THistoryChangeLog log(ProgramHistory());
    TSearchRun run(*ui_, &log);
    searching_ = true;
    struct TSearchEnd {
        TSearchScreen& screen;
        ~TSearchEnd()
        {
            screen.searching_ = false;
            if (!screen.handedDuringSearch_.isEmpty())
                screen.TakeHandedFile(std::exchange(screen.handedDuringSearch_, QString()));
        }
    } end{*this};
    lastOutcome_ = other.isEmpty() ? run.Run(kind_, PathBytes(fileName_).toStdString(), values)
                                   : run.RunByDifference(kind_, PathBytes(fileName_).toStdString(),
                                                         PathBytes(other).toStdString());
    const TSearchReport& report = run.Report();
    lastFailure_ = report.failure;
    if (report.written && !report.history.recorded)
        TellHistoryNotRecorded(report.history.reason);
    // The reason goes to standard error too, so that a report of the failure can quote it.
    if (lastFailure_.kind != TFailureKind::None)
        std::cerr << "arcsaga-patch: " << lastFailure_.reason << std::endl;
}

void TSearchScreen::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void TSearchScreen::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    ChooseFile(PathOfLocalFileUrl(urls.first()));
}

bool TSearchScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The status bar keeps to the bottom of the body, full width, as a window's status bar does.
    if (watched == client_ && event->type() == QEvent::Resize)
        statusBar_->setGeometry(0, client_->height() - statusBar_->height(), client_->width(),
                                statusBar_->height());
    // The part of the panel in view changes with the status bar's width and the panel's place.
    if ((watched == statusBar_ && event->type() == QEvent::Resize) ||
        (watched == panel_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)))
        ShowFileInPanel();
    return TForm::eventFilter(watched, event);
}

TFormPtr<TSearchScreen> NewSearchScreen(const TRecordKind& kind, QWidget* owner)
{
    return MakeForm<TSearchScreen>(owner, kind);
}

}  // namespace arcsaga
