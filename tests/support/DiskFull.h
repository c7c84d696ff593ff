#pragma once
#include <QtGlobal>
#include <csignal>
#include <sys/resource.h>

namespace rvtest {

// A disk that is full for files growing past `bytes`: writes beyond it fail (EFBIG) as they would
// with no space left, for this process only and until the guard ends.
class DiskFullPast {
public:
    explicit DiskFullPast(qint64 bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit r = old_;
        r.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~DiskFullPast() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

}  // namespace rvtest
