#pragma once
// The process's file size limit held at a number of bytes while it lives, with SIGXFSZ ignored: a
// write past it fails (EFBIG) part way, as on a full disk, and no disk is filled. The limit and the
// signal's handler come back when it goes.
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
    void (*handler_)(int) = SIG_DFL;
};

} // namespace testsupport
