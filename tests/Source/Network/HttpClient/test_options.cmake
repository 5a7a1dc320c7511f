# The tests check the server's SHA-256 of what was sent with OpenSSL's; the engine never
# links it.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(${name} PRIVATE OpenSSL::Crypto)
# Transfers against the loopback server, some of them waiting out its limits: about 6 s.
set(test_seconds 6)
