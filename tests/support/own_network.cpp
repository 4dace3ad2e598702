// own_network <test program> [arguments...]
//
// Runs a test program that binds or connects to the program's fixed ports (1309, 2309, 4309, 10309,
// 50000) where nothing else on the machine can hold them: in a network namespace of its own, with
// only loopback, up. Inside it the local port range that connect() picks from is moved above the
// fixed ports, so that no client socket of the test can take one of them either. Where the machine
// allows no namespace, the test holds a lock on a file that every checkout of the project on the
// machine shares instead (/tmp, else the user's runtime folder), so such tests run one at a time.
//
// VARNETIK_TEST_NETWORK=lock takes the lock even where a namespace could be made (to try the way a
// machine without namespaces runs the tests). Listing the tests (--gtest_list_tests) needs neither.
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kLocalPortRange = "61000 64999";
constexpr const char* kLockName = "varnetik-test-ports.lock";

bool WriteFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// A namespace of our own: directly where we may (root), else inside a user namespace of our own that
// maps our user and group to themselves, so the test runs as the same user.
bool EnterOwnNetwork()
{
    if (::unshare(CLONE_NEWNET) == 0) return true;
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    return ::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 && WriteFile("/proc/self/setgroups", "deny") &&
           WriteFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           WriteFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

bool LoopbackUp()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(fd);
    return up;
}

// The machine-wide lock, held by the open descriptor that the test program inherits; it ends when
// the test program and every process it started have ended.
void HoldMachineLock()
{
    std::string paths[2] = {std::string("/tmp/") + kLockName, ""};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        paths[1] = std::string(runtime) + "/" + kLockName;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        // Opened for reading, which flock needs no more than: a file another user made stays usable.
        int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CREAT, 0666);
        if (fd < 0) continue;
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked == 0) return;
        ::close(fd);
    }
    std::fprintf(stderr, "own_network: no namespace and no lock file could be had\n");
    std::exit(1);
}

// A namespace cannot be left once entered, and some machines let one be made but deny what it needs
// (a user namespace without capabilities): a child tries first.
bool OwnNetworkWorks()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(EnterOwnNetwork() && LoopbackUp() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: own_network <test program> [arguments...]\n");
        return 2;
    }
    bool listing = false;
    for (int i = 2; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    const char* mode = std::getenv("VARNETIK_TEST_NETWORK");
    const bool lockOnly = mode && std::strcmp(mode, "lock") == 0;
    if (!listing) {
        if (!lockOnly && OwnNetworkWorks()) {
            if (!EnterOwnNetwork() || !LoopbackUp()) {
                std::fprintf(stderr, "own_network: the network of its own failed: %s\n", std::strerror(errno));
                return 1;
            }
            // Not every kernel lets the namespace's owner set it; the test clients refuse a
            // connection to themselves in any case.
            WriteFile("/proc/sys/net/ipv4/ip_local_port_range", kLocalPortRange);
        } else {
            HoldMachineLock();
        }
    }
    ::execv(argv[1], argv + 1);
    std::fprintf(stderr, "own_network: cannot run %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
