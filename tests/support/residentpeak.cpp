/*
 * A thread samples resident memory every 5 ms into an atomic peak until stop() raises the flag and
 * joins it.
 */
#include "tests/support/residentpeak.h"

#include <chrono>

#include "tests/support/processstats.h"

ResidentPeak::ResidentPeak()
    : m_thread([this] {
          while (!m_stop) {
              const long now = residentKiB();
              // Only this thread writes the peak, so a separate compare and store suffice.
              if (now > m_peak)
                  m_peak = now;
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
      })
{
}

ResidentPeak::~ResidentPeak()
{
    stop();
}

long ResidentPeak::stop()
{
    m_stop = true;
    // A second call, as from the destructor, finds nothing to join.
    if (m_thread.joinable())
        m_thread.join();
    return m_peak;
}
