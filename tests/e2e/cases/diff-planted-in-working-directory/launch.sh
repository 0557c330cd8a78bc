PATH=".:$PATH" exec "$1"
