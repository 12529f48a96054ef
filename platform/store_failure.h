// A settings file that cannot be written: the user is told once per run and file, later.
#pragma once

#include <QString>

namespace arcsaga {

class ERegistryWriteError;

// Posts 「ウィンドウの位置を保存できませんでした。」, the file and the reason, in a warning box that
// waits for a quiet moment (never inside a close, nor between a change and its closing message);
// the same file's later failures in this run stay silent.
void TellStoreFailureOnce(const ERegistryWriteError& error);

// The notice's text.
QString StoreFailureText(const QString& file, const QString& reason);

}  // namespace arcsaga
