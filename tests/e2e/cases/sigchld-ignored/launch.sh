# A parent that ignores SIGCHLD passes that on; the comparison must still
# report identical files as identical.
trap '' CHLD
exec "$1"
