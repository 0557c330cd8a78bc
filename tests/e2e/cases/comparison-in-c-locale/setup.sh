# A comparison tool on the search path that records the locale it runs in,
# then compares as diff does.
mkdir tools
cat > tools/diff <<'SCRIPT'
#!/bin/sh
printf '%s\n' "${LC_ALL-unset}" > diff-locale
exec cmp -s "$1" "$2"
SCRIPT
chmod +x tools/diff
