#pragma once
// Records the largest single heap allocation made while a probe is alive, through the sanitizer's malloc
// hooks. Without AddressSanitizer it is inactive (active() false) and tests skip their allocation checks.
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QM_TEST_HAVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_TEST_HAVE_ASAN 1
#endif
#endif

#ifdef QM_TEST_HAVE_ASAN
// From the sanitizer runtime (declared here: gcc ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace savetest {

class AllocationProbe {
  public:
    AllocationProbe() {
        install();
        largest_().store(0);
        on_().store(true);
    }
    ~AllocationProbe() { on_().store(false); }
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    bool active() const {
#ifdef QM_TEST_HAVE_ASAN
        return true;
#else
        return false;
#endif
    }
    std::size_t largest() const {
        return largest_().load();
    }

  private:
    static std::atomic<bool>& on_() {
        static std::atomic<bool> on{false};
        return on;
    }
    static std::atomic<std::size_t>& largest_() {
        static std::atomic<std::size_t> largest{0};
        return largest;
    }
    static void onMalloc(const volatile void*, std::size_t size) {
        if (!on_().load(std::memory_order_relaxed)) return;
        std::size_t seen = largest_().load(std::memory_order_relaxed);
        while (size > seen && !largest_().compare_exchange_weak(seen, size)) {
        }
    }
    static void onFree(const volatile void*) {}
    static void install() {
#ifdef QM_TEST_HAVE_ASAN
        static const bool installed = (__sanitizer_install_malloc_and_free_hooks(onMalloc, onFree), true);
        (void)installed;
#endif
    }
};

}  // namespace savetest
