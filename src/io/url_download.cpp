/*
 * Downloads a URL into a memory stream through libcurl's easy interface. Each DownloadURL call
 * creates one handle and hands both callbacks the same Transfer record: WriteBody appends received
 * chunks to the destination, and OnTransferInfo reports percentages. Both callbacks check the
 * abort flag and stop the transfer when it is set. Global initialisation runs once per process.
 */
#include "io/url_download.h"

#include <curl/curl.h>

#include <mutex>

namespace ox {

namespace {

struct Transfer {
  TOXMemoryStream* dest;
  const TOXProgressEvent* onProgress;
  TOXObject* sender;
  const bool* aborting;
  // Starts at -1 so that the first percentage, even 0, is reported.
  int lastPer = -1;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Accepting fewer bytes than delivered makes curl fail the transfer with a write error.
  if (t->aborting && *t->aborting) return 0;  // makes curl stop with an error
  t->dest->Write(data, int64_t(n));
  return n;
}

int OnTransferInfo(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  // A nonzero return makes curl abort the transfer.
  if (t->aborting && *t->aborting) return 1;
  if (total > 0 && t->onProgress && *t->onProgress) {
    // Reported only when the size is known, and each value once; for example 512 of 2048 bytes
    // gives 25.
    const int per = int(now * 100 / total);
    if (per != t->lastPer) {
      t->lastPer = per;
      (*t->onProgress)(t->sender, per);
    }
  }
  return 0;
}

void GlobalInit() {
  static std::once_flag once;
  // call_once ensures that concurrent first downloads initialise curl only once.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool DownloadURL(const std::string& URL, TOXMemoryStream& Dest, const TOXProgressEvent& OnProgress,
                 TOXObject* Sender, const bool* Aborting) {
  GlobalInit();
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  Transfer t{&Dest, &OnProgress, Sender, Aborting};
  curl_easy_setopt(curl, CURLOPT_URL, URL.c_str());
  // Only the schemes we announce; a redirect must not lead to file:// or
  // another protocol curl happens to support.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Keeps curl from using signals for timeouts, which matters when it runs in threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnTransferInfo);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  // Bytes received before a failure stay in Dest.
  return rc == CURLE_OK;
}

}  // namespace ox
