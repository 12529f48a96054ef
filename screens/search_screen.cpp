// The shared body of the search screens.
#include "screens/search_screen.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>
#include <iostream>
#include <vector>

#include "about/Aboutman.h"
#include "patch/entry_value.h"
#include "patch/search_run.h"
#include "platform/application.h"
#include "platform/help_viewer.h"
#include "platform/mask_edit.h"
#include "screens/edit_screen.h"
#include "screens/search_ui_adapter.h"

namespace arcsaga {

namespace {

const char* const kOpenFilter = "セーブデータ（avsave*.dat） (avsave*.dat)";
constexpr int kPanelWidth = 300;
constexpr int kHelpContext = 1;

}  // namespace

TSearchScreen::TSearchScreen(QWidget* owner, const TRecordKind& kind)
    : TFieldForm(owner, kind.layout, QString::fromUtf8(kind.searchScreenKey.data(),
                                                       static_cast<qsizetype>(kind.searchScreenKey.size()))),
      kind_(kind)
{
    // The help page belongs to the application; the screen names it when it is made.
    SetHelpFile(DefaultHelpFile());
}

TSearchScreen::~TSearchScreen() = default;

void TSearchScreen::BindWidgets(const TScreenWidgets& widgets, const QList<TFieldWidgets>& fields)
{
    BindFieldWidgets(fields, TInitialText::Zero);
    client_ = widgets.client;
    // The menu bar stands above the body, as a window's menu does; the body keeps its size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(widgets.menu);
    client_->setMinimumSize(client_->size());
    layout->addWidget(client_);

    statusBar_ = widgets.statusBar;
    panel_ = new QLabel(statusBar_);
    panel_->setObjectName(QStringLiteral("StatusPanel1"));
    panel_->setFixedWidth(kPanelWidth);
    statusBar_->addWidget(panel_);
    client_->installEventFilter(this);

    setAcceptDrops(true);
    ui_ = std::make_unique<TQtSearchUi>(*this, [this] { return std::unique_ptr<TEditScreen>(NewEditDialog()); });
}

void TSearchScreen::SetFileName(const QString& fileName)
{
    fileName_ = fileName;
    panel_->setText(fileName);
}

QString TSearchScreen::StatusText() const
{
    return panel_->text();
}

void TSearchScreen::OpenFile()
{
    SetFileName(QString());
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    // Qt's own dialog, so that it speaks the program's language and behaves the same everywhere.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name is taken whether or not the file exists; the search reports a missing one.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromUtf8(kOpenFilter));
    const bool chosen = dialog.exec() == QDialog::Accepted;
    SetFileName(chosen ? dialog.selectedFiles().value(0) : QString());
}

void TSearchScreen::ShowHelpTopic()
{
    ShowHelpContext(kHelpContext, MainForm());
}

void TSearchScreen::ShowAbout()
{
    std::unique_ptr<TfrmAboutMan> about = std::make_unique<TfrmAboutMan>(this);
    about->ShowModal();
}

void TSearchScreen::StartSearch()
{
    std::vector<int> values;
    for (TMaskEdit* edit : edits_)
        values.push_back(EntryValue(edit->Text().toStdString()));
    TSearchRun run(*ui_);
    lastOutcome_ = run.Run(kind_, QFile::encodeName(fileName_).toStdString(), values);
    lastFailure_ = run.LastFailure();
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
    SetFileName(urls.first().toLocalFile());
    event->acceptProposedAction();
}

bool TSearchScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The status bar keeps to the bottom of the body, full width, as a window's status bar does.
    if (watched == client_ && event->type() == QEvent::Resize)
        statusBar_->setGeometry(0, client_->height() - statusBar_->height(), client_->width(),
                                statusBar_->height());
    return TForm::eventFilter(watched, event);
}

}  // namespace arcsaga
