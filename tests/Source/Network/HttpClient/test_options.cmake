# The tests check the server's SHA-256 of what was sent with OpenSSL's; the engine never
# links it.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(${name} PRIVATE OpenSSL::Crypto)
