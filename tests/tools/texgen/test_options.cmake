# Every texture of the manifest is read back and compared: about 7 s.
set(test_seconds 7)
