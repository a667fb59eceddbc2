#pragma once
// What every test program runs under (test_environment.cpp): SDL's dummy drivers, and no pictures or sounds.
//
// Like the other headless tools, tests make no media by default: sprites and clips keep their names and sizes
// but get no pixels or samples, so no worker spends time drawing art that nobody looks at and no test
// process waits at exit for it. A test that needs generated pixels or samples holds a WithMedia, made before
// it builds anything (sprites and clips made without media stay without, even in content's caches).

namespace qmtest {

class WithMedia {
  public:
    WithMedia();
    // Stops the jobs still running and switches media off again.
    ~WithMedia();
    WithMedia(const WithMedia&) = delete;
    WithMedia& operator=(const WithMedia&) = delete;
};

}  // namespace qmtest
