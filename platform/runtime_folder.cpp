// Choosing a runtime folder that no other user can reach, as ssh-agent and D-Bus do.
#include "platform/runtime_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/os_error_text.h"

namespace arcsaga {

namespace {

// Tries candidate folders in turn and returns the first that passes one strict privacy check, or
// else the reason the last one was refused. RuntimePlacesOfThisProcess gathers the candidates,
// ChooseRuntimeFolder walks them, and WhyNotPrivate judges each, an empty text meaning yes. Paths
// stay encoded bytes for the system calls and become QString only for messages and the result.
QString Shown(const QByteArray& folder)
{
    return QDir::toNativeSeparators(QFile::decodeName(folder));
}

QString ModeText(mode_t mode)
{
    // The mask drops the file type bits, so a folder's st_mode of 040755 shows as 0755.
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

}  // namespace

TRuntimePlaces RuntimePlacesOfThisProcess()
{
    TRuntimePlaces places;
    places.user = geteuid();
    places.xdgRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    places.sessionFolder = "/run/user/" + QByteArray::number(static_cast<qulonglong>(places.user));
    places.tempFolder = QFile::encodeName(QDir::tempPath());
    return places;
}

QByteArray OwnTempFolder(const TRuntimePlaces& places)
{
    return places.tempFolder + "/arcsaga-patch-" + QByteArray::number(static_cast<qulonglong>(places.user));
}

QString WhyNotPrivate(const QByteArray& folder, uid_t user)
{
    if (folder.isEmpty() || !folder.startsWith('/'))
        return QStringLiteral("「%1」は絶対パスのフォルダではありません").arg(Shown(folder));
    struct stat st {};
    // lstat looks at the name itself, so a link is seen as a link and not as its target.
    if (lstat(folder.constData(), &st) != 0)
        return QStringLiteral("%1 を調べられません: %2").arg(Shown(folder), OsErrorText(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1 はリンクです").arg(Shown(folder));
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 はフォルダではありません").arg(Shown(folder));
    if (st.st_uid != user)
        return QStringLiteral("%1 は別のユーザー（UID %2）のフォルダです").arg(Shown(folder)).arg(st.st_uid);
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 には他のユーザーも入れます（モード %2）")
            .arg(Shown(folder), ModeText(st.st_mode));
    return {};
}

TRuntimeFolder ChooseRuntimeFolder(const TRuntimePlaces& places)
{
    for (const QByteArray& given : {places.xdgRuntimeDir, places.sessionFolder}) {
        // A refusal here is silent: the search moves on, and only the last place's reason reaches
        // the caller.
        if (!given.isEmpty() && WhyNotPrivate(given, places.user).isEmpty())
            return {QFile::decodeName(given), {}};
    }
    const QByteArray own = OwnTempFolder(places);
    // EEXIST is no failure yet: whoever made the entry, the checks below decide.
    if (mkdir(own.constData(), 0700) != 0 && errno != EEXIST)
        return {{}, QStringLiteral("%1 を作成できません: %2").arg(Shown(own), OsErrorText(errno))};
    struct stat st {};
    // The user's own folder, left wider by hand or by an older copy: nobody else may enter it
    // from now on. Whatever another user made there is not touched.
    if (lstat(own.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == places.user &&
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && chmod(own.constData(), 0700) != 0)
        return {
            {},
            QStringLiteral("%1 を自分だけのフォルダにできません: %2").arg(Shown(own), OsErrorText(errno))};
    // Runs for a new folder as for an old one: a link, a file or another user's folder, which the
    // narrowing step passes over, is refused here.
    if (QString why = WhyNotPrivate(own, places.user); !why.isEmpty())
        return {{}, why};
    return {QFile::decodeName(own), {}};
}

}  // namespace arcsaga
