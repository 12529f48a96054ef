// The folder for the single-copy lock and its socket: one that belongs to this user alone.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace arcsaga {

// Where a runtime folder may be, for one user.
struct TRuntimePlaces {
    QByteArray xdgRuntimeDir;  // $XDG_RUNTIME_DIR; empty when unset
    QByteArray sessionFolder;  // the session's folder the system makes, /run/user/<uid>
    QByteArray tempFolder;     // the shared temporary folder ($TMPDIR, else /tmp)
    uid_t user = 0;            // whose folder it is to be
};

// The places of this process: its environment and its effective user.
TRuntimePlaces RuntimePlacesOfThisProcess();

// Why a folder is not a private one of the user's, or an empty text when it is: a folder (not a
// link to one), owned by the user, that nobody else may enter (mode 0700 or narrower).
QString WhyNotPrivate(const QByteArray& folder, uid_t user);

struct TRuntimeFolder {
    QString path;     // the folder chosen; empty when none could be had
    QString problem;  // when none: why the last place tried was refused
};

// The first private folder of: $XDG_RUNTIME_DIR, the session's folder, and a folder of the
// user's own in the shared temporary folder ("arcsaga-patch-<uid>"), made with mode 0700 when
// missing. A name there that someone else made (another owner, a link, a file) is refused and
// left alone; the user's own folder there with a wider mode is narrowed to 0700. Never the
// shared temporary folder itself.
TRuntimeFolder ChooseRuntimeFolder(const TRuntimePlaces& places);

// The folder of the user's own in the shared temporary folder.
QByteArray OwnTempFolder(const TRuntimePlaces& places);

}  // namespace arcsaga
