# Accounts, documents and the answers fuzz against the loopback service: about 70 s in all.
set(test_seconds 70)
