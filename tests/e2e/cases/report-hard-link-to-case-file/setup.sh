ln kelvo.in kelvo-verifier.out
cp kelvo.in original
