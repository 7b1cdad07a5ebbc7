#include "platform/FileSizeLimit.h"

#include <csignal>

namespace filesizelimit {

namespace {
void onFileSizeLimit(int)
{
    // The write that met the limit fails with EFBIG on its own.
}
} // namespace

void survive()
{
    struct sigaction sa = {};
    sa.sa_handler = onFileSizeLimit;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &sa, nullptr);
}

} // namespace filesizelimit
