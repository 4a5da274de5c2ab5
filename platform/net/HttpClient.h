#pragma once
// One blocking HTTP GET on the calling thread. Each call opens its own
// connection for each hop and runs a local event loop, so the GUI thread and
// the news thread can both download without sharing anything. The address's
// path and query go out exactly as written: escapes keep their own form and
// case. Requests always go to the server (no cache), through the system's
// proxy settings, without content encoding; redirects are followed at most
// ten times and never from https to http. Certificates and host names are
// always verified.
#include <cstddef>
#include <cstdint>
#include <string>

struct HttpRequest {
    // Absolute http or https address, already percent-encoded.
    std::string url;
    std::string userAgent;
    // The If-Modified-Since value; empty sends no such header.
    std::string ifModifiedSince;
    // The largest body taken: a larger Content-Length is refused before any
    // byte reaches the sink, and a body growing past it ends the transfer.
    int64_t maxBodyBytes = int64_t{4} << 20;
    // The whole transfer ends after this long however slowly bytes come
    // (0: the default deadline).
    int deadlineMs = 0;
};

// Receives the response of a transfer on the calling thread.
class CHttpBodySink {
public:
    virtual ~CHttpBodySink() = default;
    // The final response's status and Content-Length (-1 when absent), once,
    // before any body. False ends the transfer without reading the body.
    virtual bool OnResponse(int status, int64_t contentLength) = 0;
    // A piece of the body; false ends the transfer (a failed write).
    virtual bool OnData(const char* data, size_t size) = 0;
    // Polled while waiting; true ends the transfer.
    virtual bool IsCancelled() { return false; }
};

struct HttpOutcome {
    int status = 0;       // the final response's status; 0 when none arrived
    int64_t received = 0; // body bytes handed to the sink
    int64_t contentLength = -1;
    bool complete = false;       // the whole body arrived, matching Content-Length when sent
    bool transportError = false; // connection, TLS, redirect, timeout or protocol failure
    bool cancelled = false;
    bool stopped = false;  // the sink refused the response or a piece of the body
    bool tooLarge = false; // the body is (or declared itself) over maxBodyBytes
    std::string error;     // what went wrong, for the log
};

HttpOutcome HttpGetStream(const HttpRequest& request, CHttpBodySink& sink);

// Adds the certificates of a PEM file to the authorities that every transfer
// trusts besides the system's. False when the file holds none.
bool AddTrustedCaCertificates(const std::string& pemFile);

// A transfer that takes longer than this in all ends (10 min normally).
void SetHttpTransferDeadline(int milliseconds);
int GetHttpTransferDeadline();

// A transfer that receives nothing for this long ends (30 s normally).
void SetHttpTransferTimeout(int milliseconds);
int GetHttpTransferTimeout();
