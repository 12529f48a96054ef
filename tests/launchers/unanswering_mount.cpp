// A FUSE file system whose folder listings never answer, as a network mount that went away: its
// root is a folder that stat and lookups answer, but a read of its entries waits until the
// process is killed. Usage: unanswering_mount MOUNTPOINT (runs in the foreground).
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int GetAttr(const char* path, struct stat* st, fuse_file_info*)
{
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
}

int ReadDir(const char*, void*, fuse_fill_dir_t, off_t, fuse_file_info*, fuse_readdir_flags)
{
    for (;;) pause();  // never answers; the kernel gives up only when this process ends
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    char* arguments[] = {argv[0], const_cast<char*>("-f"), argv[1], nullptr};
    return fuse_main(3, arguments, &operations, nullptr);
}
