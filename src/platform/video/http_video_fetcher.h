#pragma once
// The video player's downloader over the game's HTTPS client: the GET runs on the player's own worker (the
// client's on-this-thread call), with the catalogue download's settings (https only, the peer verified, no
// redirects, the connect timeout and low-speed floor) and a clip's own bounds: the player's cap (20 MiB),
// counted as the bytes arrive, and a longer total time. The address is checked again against the video host
// list before anything is sent, and only the address the check rebuilt is fetched.
#include "platform/http/address_check.h"
#include "platform/http/http_get.h"
#include "platform/video/video_fetch.h"

namespace qm::video {

// The client settings for a clip: the production limits with the clip's cap and a 120 s total time.
HttpGetOptions videoHttpOptions();

// A downloader for `hosts` (the video host list). `options` may name a CA file (tests and tools only).
VideoFetcher httpVideoFetcher(AddressPolicy hosts, HttpGetOptions options = videoHttpOptions());

}  // namespace qm::video
