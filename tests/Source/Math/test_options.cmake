# The LZ searches are checked against a reference on long real files: about 14 s.
set(test_seconds 14)
