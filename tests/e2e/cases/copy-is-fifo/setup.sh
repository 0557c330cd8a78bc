mkfifo kelvo.tmp
