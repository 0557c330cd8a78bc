# A judging process with a locale of its own.
LANG=C.UTF-8 LC_ALL=C.UTF-8 PATH="$PWD/tools:$PATH" exec "$1"
