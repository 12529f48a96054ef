// The application object and the platform's start-up set-up: error box, title, fonts, language.
#include "platform/application.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <exception>

#include "platform/message_box.h"

namespace arcsaga {

namespace {

// The Windows faces the screens are designed with, and the faces with their metrics here.
void InsertFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"),
                               {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
}

// Qt's own dialogs speak Japanese like the rest of the program, whatever the user's locale.
void LoadJapaneseTranslations(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;  // not installed: Qt's dialogs keep their English texts
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString TApplication::Title()
{
    return TitleOf(QCoreApplication::applicationFilePath());
}

QString TApplication::TitleOf(const QString& executablePath)
{
    const QString name = QFileInfo(executablePath).baseName();
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowStandardError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowStandardError(UnknownErrorText());
    }
    return false;
}

void ShowStandardError(const QString& text)
{
    ShowMessageBox(text + QLatin1Char('.'), TApplication::Title(), TMsgIcon::Error, TMsgButtons::Ok);
}

QString UnknownErrorText()
{
    return QStringLiteral("不明なエラーが発生しました");
}

void ShowPlainMessage(const QString& text)
{
    ShowMessageBox(text, TApplication::Title(), TMsgIcon::None, TMsgButtons::Ok);
}

void SetUpPlatform(QApplication& app)
{
    InsertFontSubstitutions();
    LoadJapaneseTranslations(app);
    // QLocale() writes numbers, sizes and dates in Japanese too (the file dialog's list uses it).
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const QString icon = QStringLiteral(":/app_icon.png");
    if (QFileInfo::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));
}

}  // namespace arcsaga
