mkfifo kelvo.in
