#pragma once
// The engine's asynchronous HTTP client, without a thread of its own: BeginRequest starts
// a non-blocking transfer for a copy of the request, and Update, once per frame, advances
// every transfer and calls each request's callback from inside Update when it ends. A
// callback may begin new requests; it must never delete the client.

#include <string>

#include "Source/Network/HttpClient/HttpRequest.h"

namespace Ombrel
{

class HttpClient
{
public:
    // A new libcurl client, owned by the caller; the first one sets up the transfer library.
    static HttpClient* CreateInstance();
    // The transfer library's process-wide set-up, done once, on the first client (the
    // library's set-up is thread-safe here), so a process that never makes a request never
    // starts the TLS library; and its teardown at exit, when it was set up.
    static void InitializeHttp();
    static void DestroyHttp();

    HttpClient() {}
    virtual ~HttpClient() {}

    virtual void Initialize() {}
    virtual void Destroy() {}
    virtual void Update() {}
    virtual void BeginRequest(const HttpRequest& request) {}

    // The cookies the client holds, name=value, as its cookie jar listed them after the
    // last finished transfer.
    const HttpCookieList& GetCookies() const { return m_cookies; }

    // A file of trusted certificate authorities (PEM) in place of the system's; empty for
    // the system's. Taken by the requests begun afterwards.
    void SetCertificateAuthorityFile(const char* path) { m_caFile = path ? path : ""; }
    const std::string& GetCertificateAuthorityFile() const { return m_caFile; }

protected:
    HttpCookieList m_cookies;
    std::string m_caFile;

private:
    HttpClient(const HttpClient&);
    HttpClient& operator=(const HttpClient&);
};

} // namespace Ombrel
