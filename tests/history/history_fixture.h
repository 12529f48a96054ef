// Test helpers for the change history: sample entries, environment and user switches for one test.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "history/change_entry.h"
#include "patch/save_files.h"

namespace arcsaga::test {

// A change entry whose fields all differ from another's made with a different n, with values
// beyond 32 bits where the field allows them.
inline TChangeEntry SampleEntry(const std::string& savePath, int n, const char* kind = "national")
{
    TChangeEntry entry;
    entry.when = std::chrono::system_clock::time_point(std::chrono::seconds(1797743700 + n)) +
                 std::chrono::nanoseconds(123456789 + n);
    entry.path = savePath;
    entry.file = TFileIdentity{0xFFFF'FFFF'0000'0000ULL + static_cast<unsigned>(n),
                               0x8000'0000'0000'0001ULL + static_cast<unsigned>(n), 0x1'2000'0000LL + n};
    entry.kind = kind;
    entry.offset = 0x1'2345'6780LL + n;
    entry.before = Bytes{0x00, 0xFF, static_cast<std::uint8_t>(n), 0x7F};
    entry.after = Bytes{0xFF, 0x00, static_cast<std::uint8_t>(n + 1), 0x80};
    entry.chosenPath = savePath + ".chosen";
    entry.modifiedNs = 0x1799'0000'0000'0000LL + n;
    entry.madeBackup = n % 2 == 1;
    entry.backupFile = TFileIdentity{0xFFFF'FFFF'0000'0001ULL + static_cast<unsigned>(n),
                                     0x8000'0000'0000'0002ULL + static_cast<unsigned>(n), 0};
    return entry;
}

// Sets (or with nullptr unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const char* value)
    {
        if (value) {
            ::setenv(name_.c_str(), value, 1);
        } else {
            ::unsetenv(name_.c_str());
        }
        ::tzset();  // for TZ; harmless for the others
    }

    std::string name_;
    std::optional<std::string> old_;
};

// Runs body in a child process as a plain user: as nobody (uid and gid 65534) when the tests run
// as root, whom file permissions do not stop, and as the tests' own user otherwise. The body
// returns the failures it found, "" when none; so does this, adding a throw or a crash.
inline std::string RunAsPlainUser(const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        ::close(channel[0]);
        std::string failures;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            failures = "cannot become uid 65534";
        } else {
            try {
                failures = body();
            } catch (const std::exception& error) {
                failures = std::string("threw: ") + error.what();
            }
        }
        std::size_t written = 0;
        while (written < failures.size()) {
            const ssize_t n = ::write(channel[1], failures.data() + written, failures.size() - written);
            if (n <= 0)
                break;
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string failures;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            failures.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status))
        failures += "the child ended by signal " + std::to_string(WTERMSIG(status));
    return failures;
}

// Collects failures as text in a child process, where gtest's own checks would go unseen.
class Failures {
public:
    void Expect(bool condition, const std::string& what)
    {
        if (!condition)
            text_ += what + "\n";
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace arcsaga::test
