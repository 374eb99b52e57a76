#!/usr/bin/python3
# A read-only FUSE file system of two 2,000,000-byte files of one fixed
# pattern: "src", whose reads fail with EIO from 1,000,000 bytes on, and
# "slow", each read of which takes 50 ms (a copy of it lasts seconds, long
# enough to be killed midway).
#   eio_fs.py MOUNTPOINT   (stays in the foreground until unmounted)
import errno
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

SIZE = 2000000
GOOD = 1000000
DATA = bytes((i * 7) % 251 for i in range(SIZE))


class EioFs(Operations):
    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
        if path in ("/src", "/slow"):
            return {"st_mode": stat.S_IFREG | 0o444, "st_nlink": 1, "st_size": SIZE,
                    "st_mtime": 1700000000, "st_atime": 1700000000, "st_ctime": 1700000000}
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", "src", "slow"]

    def read(self, path, size, offset, fh):
        if path == "/slow":
            time.sleep(0.05)
        elif offset + size > GOOD:
            raise FuseOSError(errno.EIO)
        return DATA[offset:offset + size]


if __name__ == "__main__":
    FUSE(EioFs(), sys.argv[1], foreground=True, ro=True, allow_other=True)
