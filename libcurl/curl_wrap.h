// The base library's layer over libcurl's easy interface: the counted process-wide start-up, a
// reusable HTTPS session to one server that runs one request at a time with the session's options plus
// the caller's, one libcurl option applied with a readable error, and the names of libcurl's result
// codes. Failures throw SysError ("curl_easy_perform", the code's name and libcurl's message); an
// exception thrown by a caller's callback stops the transfer and reaches the caller unchanged.
#pragma once

#include "kiv/path_string.h"

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kiv
{
// Counted: only the first initLibcurl and the last tearDownLibcurl do the work; any thread. Start-up
// failures (libcurl missing too) go to the extra log; later requests then fail on their own.
void initLibcurl();
void tearDownLibcurl();

// One option for curl_easy_setopt; the value's kind follows from the option's type range.
struct CurlOption
{
    using FunctionPointer = void (*)();
    using Value = std::variant<long, curl_off_t, const void*, FunctionPointer>;

    template <class T>
        requires std::is_integral_v<T>
    CurlOption(CURLoption opt, T number)
        : option(opt),
          value(opt >= CURLOPTTYPE_OFF_T && opt < CURLOPTTYPE_BLOB
                    ? Value(std::in_place_index<1>, static_cast<curl_off_t>(number))
                    : Value(std::in_place_index<0>, static_cast<long>(number)))
    {
    }
    CurlOption(CURLoption opt, const void* pointer) : option(opt), value(std::in_place_index<2>, pointer) {}
    template <class Ret, class... Args>
    CurlOption(CURLoption opt, Ret (*function)(Args...))
        : option(opt), value(std::in_place_index<3>, reinterpret_cast<FunctionPointer>(function))
    {
    }

    CURLoption option;
    Value value;
};

// Throws SysError naming "curl_easy_setopt(<option number>)".
void setCurlOption(CURL* easyHandle, const CurlOption& option);

// Header lines for CURLOPT_HTTPHEADER; a failed append throws std::bad_alloc and keeps the lines so far.
class CurlHeaderList
{
public:
    CurlHeaderList() = default;
    ~CurlHeaderList() { curl_slist_free_all(list_); }
    CurlHeaderList(const CurlHeaderList&) = delete;
    CurlHeaderList& operator=(const CurlHeaderList&) = delete;

    void append(const std::string& line);
    const curl_slist* get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

//   28 => "CURLE_OPERATION_TIMEDOUT"      500 => "Curl status 500"
std::wstring getCurlCodeName(CURLcode code);

// An HTTPS connection to one server ("host" or "host:port"), used by one thread at a time; the easy
// handle (with libcurl's connection cache) lives from the first request to the session's end, and is
// reset before every request so that no option leaks into the next.
class HttpSession
{
public:
    HttpSession(const std::wstring& server, const PathString& caCertFilePath);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    struct Result
    {
        int statusCode = 0;
    };

    // Status codes such as 404 are results, not errors; the caller judges them. readRequest returns
    // the number of bytes it wrote into the span, 0 at the end of the body.
    Result perform(const std::string& serverRelPath, //
                   const std::vector<std::string>& extraHeaders,
                   const std::vector<CurlOption>& extraOptions,
                   const std::function<void(std::span<const char> bytes)>& writeResponse,
                   const std::function<size_t(std::span<char> buffer)>& readRequest,
                   const std::function<void(std::string_view headerLine)>& receiveHeader,
                   int timeoutSec);

    std::chrono::steady_clock::time_point getLastSuccessfulUseTime() const { return lastSuccessfulUseTime_; }
    bool usesProxy() const { return usesProxy_; }

private:
    const std::string serverPrefix_;
    const std::string caCertFilePath_;
    std::string proxy_;
    bool usesProxy_ = false;
    CURL* easyHandle_ = nullptr;
    std::chrono::steady_clock::time_point lastSuccessfulUseTime_;
};
}
