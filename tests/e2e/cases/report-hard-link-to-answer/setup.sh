ln kelvo.out kelvo-verifier.out
cp kelvo.out original
