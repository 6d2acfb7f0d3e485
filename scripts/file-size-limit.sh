#!/usr/bin/env bash
# file-size-limit.sh BYTES COMMAND...: runs COMMAND with every write past BYTES of a file failing
# as on a full disk (EFBIG; SIGXFSZ is ignored, so the write fails instead of ending the process),
# and names the limit in HQ_FILE_SIZE_LIMIT for the full-disk tests of the Windows build, which
# cannot set it themselves. BYTES is a multiple of 1024.
set -euo pipefail
bytes=$1
shift
trap '' XFSZ
ulimit -S -f $((bytes / 1024))
export HQ_FILE_SIZE_LIMIT=$bytes
exec "$@"
