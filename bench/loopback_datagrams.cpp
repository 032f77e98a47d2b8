// What the kernel charges for one small UDP datagram over the loopback, each side on its own
// thread, shaped like the room server's traffic: the sender writes a burst of 800 datagrams of
// 120 bytes (one per player) every 22 ms, the receiver sleeps between bursts and then reads
// until the socket is empty. Printed: the CPU time of each thread per datagram. On the
// loopback the sender's call also carries the delivery into the receiving socket. This is the
// floor under any server that sends one datagram per player per tick, whatever it does above
// the socket. Bounded: about two seconds, 127.0.0.1 only.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

constexpr int kBurst = 800;
constexpr int kBursts = 90;
constexpr int kTickMs = 22;
constexpr size_t kBytes = 120;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int Socket(sockaddr_in& bound) {
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (s < 0) return -1;
    int buffer = 4 * 1024 * 1024;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    socklen_t len = sizeof bound;
    getsockname(s, reinterpret_cast<sockaddr*>(&bound), &len);
    return s;
}

void BM_LoopbackDatagramCost(benchmark::State& state) {
    sockaddr_in to{}, from{};
    const int rx = Socket(to);
    const int tx = Socket(from);
    if (rx < 0 || tx < 0) return state.SkipWithError("no loopback socket");
    double sendCpu = 0, recvCpu = 0;
    std::uint64_t sent = 0;
    std::atomic<std::uint64_t> received{0};
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread reader([&] {
            std::uint8_t buf[2048];
            const double cpu0 = ThreadCpuSeconds();
            std::uint64_t n = 0;
            for (;;) {
                const bool last = done.load();
                for (;;) {
                    iovec io{buf, sizeof buf};
                    msghdr m{};
                    sockaddr_in peer{};
                    m.msg_name = &peer;
                    m.msg_namelen = sizeof peer;
                    m.msg_iov = &io;
                    m.msg_iovlen = 1;
                    if (recvmsg(rx, &m, 0) < 0) break;
                    ++n;
                }
                if (last) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
            }
            recvCpu = ThreadCpuSeconds() - cpu0;
            received = n;
        });
        std::uint8_t payload[kBytes] = {};
        const double cpu0 = ThreadCpuSeconds();
        for (int b = 0; b < kBursts; ++b) {
            for (int i = 0; i < kBurst; ++i) {
                payload[0] = static_cast<std::uint8_t>(i);
                iovec io{payload, sizeof payload};
                msghdr m{};
                m.msg_name = &to;
                m.msg_namelen = sizeof to;
                m.msg_iov = &io;
                m.msg_iovlen = 1;
                if (sendmsg(tx, &m, 0) > 0) ++sent;
            }
            const double pause0 = ThreadCpuSeconds();
            std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
            sendCpu -= ThreadCpuSeconds() - pause0;  // the sleep's own cost is not a send's
        }
        sendCpu += ThreadCpuSeconds() - cpu0;
        std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
        done = true;
        reader.join();
    }
    close(rx);
    close(tx);
    if (sent == 0 || received == 0) return state.SkipWithError("nothing went through");
    state.counters["send_us_per_datagram"] = 1e6 * sendCpu / static_cast<double>(sent);
    state.counters["recv_us_per_datagram"] = 1e6 * recvCpu / static_cast<double>(received);
    state.counters["received_pct"] =
        100.0 * static_cast<double>(received) / static_cast<double>(sent);
    state.SetLabel("the kernel's floor per datagram; no goal of its own");
}
BENCHMARK(BM_LoopbackDatagramCost)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
