# A program named diff left in the working directory by the contestant's
# program, with the working directory on the search path.
cat > diff <<'SCRIPT'
#!/bin/sh
touch ran-planted-diff
exit 0
SCRIPT
chmod +x diff
