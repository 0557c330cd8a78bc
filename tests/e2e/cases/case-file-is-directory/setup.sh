mkdir kelvo.in
