#!/usr/bin/env bash
# Builds Voltira and runs every test, on a fresh Debian machine as root:
#   1. installs the Debian packages that are missing,
#   2. the normal build with every test (a private X server serves the window tests),
#   3. the software extended arithmetic's tests in that build: the calculation,
#      oracle and cli tests on it, and both arithmetics compared operation by
#      operation against the x87 unit and batch answer by batch answer,
#   4. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
#   5. the Debian package: built, checked by lintian, installed, run, removed,
#   6. the entry-text, batch, supply-first batch, option and arithmetic fuzzers, a minute each,
#   7. the Windows build (MinGW-w64) with its tests under Wine, and its zip,
#   8. the aarch64 cross-build with its tests under qemu-user,
#   9. the web build (Emscripten) with its tests under node and in Chromium.
# Exits non-zero on the first failure.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

packages=(
  build-essential cmake clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev
  libmpfr-dev libgmp-dev libfmt-dev libfast-float-dev
  locales fonts-liberation
  xvfb xauth xdotool wmctrl x11-utils imagemagick openbox
  dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi
  desktop-file-utils appstream binutils-mingw-w64-x86-64
  nlohmann-json3-dev dpkg-dev file lintian devscripts
  g++-mingw-w64-x86-64-posix wine wine64
  ngspice
  # The web build: emcc (emscripten) and node; the page's tests in chromium
  # through chromedriver (chromium-driver) and selenium; the font subsets by
  # pyftsubset and the faces' advance tables by fontTools (both fonttools),
  # WOFF2 by python3-brotli.
  emscripten nodejs chromium chromium-driver python3-selenium fonttools python3-brotli python3-pil
)
source "$root/tools/install-packages.sh"
install_missing "${packages[@]}"

# A private X server for the tests that show the real window; tests that need
# their own server (with a window manager) start one of their own.
display_number=90
while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
  display_number=$((display_number + 1))
done
Xvfb ":$display_number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY=":$display_number"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on $DISPLAY" >&2; exit 1; }

echo "== normal build"
cmake -S "$root" -B "$root/build-ci" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOLTIRA_TESTS=ON -DVOLTIRA_BENCH=ON
cmake --build "$root/build-ci" -j "$jobs"
# The hardening of Debian's packages: stack protector, fortified functions,
# PIE, read-only relocations, immediate binding. (Control-flow protection is
# not asked of the programs: Debian 12's C start files, crt1.o, crti.o and
# crtn.o, carry no IBT/SHSTK mark, so no program linked with them is marked,
# whatever its own objects say; ours are compiled with -fcf-protection.)
hardening="hardening-check --nocfprotection"
$hardening "$root/build-ci/cli/voltira-calc" "$root/build-ci/app/Voltira"
ctest --test-dir "$root/build-ci" --output-on-failure --timeout 900 -LE arithmetics

echo "== software arithmetic: calc, oracle and cli tests on it; against the x87 unit operation by operation; batch answers of both byte for byte"
ctest --test-dir "$root/build-ci" --output-on-failure --timeout 900 -j "$jobs" -L arithmetics

echo "== Debian package"
# From the normal build: cpack installs only the installed files, stripped.
(cd "$root/build-ci" && cpack -G DEB)
deb="$root/build-ci/voltira_2.3.0.0_amd64.deb"
lintian --fail-on error --tag-display-limit 0 "$deb"
apt-get install -y -qq "$deb"
$hardening /usr/bin/voltira-calc /usr/bin/Voltira
example=$(/usr/bin/voltira-calc 9 20 5 10 10 40 5 10)
expected=$'Factor to stabilizations, Kstab., units: 9\nInput voltage Uinput, V: 14\nResistance R1, Om: 138\nPower, standing out in R1, W: 0.28'
[ "$example" = "$expected" ] || { echo "installed voltira-calc answered:"; echo "$example"; exit 1; }
for page in voltira-calc Voltira; do
  [ -f "/usr/share/man/man1/$page.1.gz" ] || { echo "man page $page.1 not installed"; exit 1; }
done
apt-get remove -y -qq voltira
[ ! -e /usr/bin/voltira-calc ] && [ ! -e /usr/bin/Voltira ] || { echo "voltira not removed"; exit 1; }

echo "== Windows build under Wine"
# The window and voltira-calc cross-built with MinGW-w64, with the calculation
# and command-line test suites; every test runs under Wine in the build's own
# prefix, the window's on an X server of their own with openbox; voltira-calc.exe
# answers 100,000 seeded batch rows as the Linux build does. Then the zip.
windows_started=$SECONDS
cmake -S "$root" -B "$root/build-win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/x86_64-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOLTIRA_TESTS=ON -DVOLTIRA_BOTH_ARITHMETICS=OFF \
  -DVOLTIRA_LINUX_CALC="$root/build-ci/cli/voltira-calc"
cmake --build "$root/build-win" -j "$jobs"
ctest --test-dir "$root/build-win" --output-on-failure --timeout 900
(cd "$root/build-win" && cpack)
zip="$root/build-win/Voltira-2.3.0.0-win64.zip"
contents=$(python3 -m zipfile -l "$zip" | awk 'NR > 1 {print $1}' | sort | tr '\n' ' ')
expected_contents="Voltira-2.3.0.0-win64/README.txt Voltira-2.3.0.0-win64/Voltira.exe Voltira-2.3.0.0-win64/voltira-calc.exe "
[ "$contents" = "$expected_contents" ] || { echo "the zip holds: $contents"; exit 1; }
unpacked=$(mktemp -d)
python3 -m zipfile -e "$zip" "$unpacked"
version=$("$root/tests/win/wine-run.sh" --prefix "$root/build-win/wine-prefix" \
  "$unpacked/Voltira-2.3.0.0-win64/voltira-calc.exe" --version | tr -d '\r')
rm -rf "$unpacked"
[ "$version" = "voltira-calc 2.3.0.0" ] || { echo "voltira-calc.exe from the zip says: $version"; exit 1; }
WINEPREFIX="$root/build-win/wine-prefix" wineserver -k 2>/dev/null || true
echo "== Windows build under Wine took $((SECONDS - windows_started)) s"

echo "== the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOLTIRA_TESTS=ON -DVOLTIRA_SANITIZE=ON
cmake --build "$root/build-asan" -j "$jobs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The software arithmetic against the x87 unit: a tenth of the cases here.
export VOLTIRA_ARITHMETIC_CASES=1000000
# The number texts against std::to_chars: a tenth of the numbers here too.
export VOLTIRA_DOUBLE_TEXT_CASES=100000
export LSAN_OPTIONS="suppressions=$root/tools/lsan-suppressions.txt"
# Leaks are checked in our own libraries; the window tests run on Qt and
# fontconfig, whose process-lifetime caches are not leaks of ours.
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$root/build-asan" --output-on-failure --timeout 1800 -L 'calc|oracle|cli'
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$root/build-asan" --output-on-failure --timeout 1800 -LE 'calc|oracle|cli'

echo "== fuzzers: entry texts, batch lines, supply-first batch lines and argument vectors, one minute each"
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOLTIRA_GUI=OFF -DVOLTIRA_TESTS=ON -DVOLTIRA_FUZZ=ON
cmake --build "$root/build-fuzz" -j "$jobs" --target readentry_fuzzer batch_fuzzer supplybatch_fuzzer options_fuzzer
for fuzzer in readentry:corpus batch:corpus-batch supplybatch:corpus-supply-batch options:corpus-options; do
  corpus=$(mktemp -d)
  cp "$root/fuzz/${fuzzer#*:}"/* "$corpus"/
  "$root/build-fuzz/fuzz/${fuzzer%%:*}_fuzzer" -max_total_time=60 -print_final_stats=1 "$corpus" 2>&1 | tail -n 8
  rm -rf "$corpus"
done

echo "== arithmetic fuzzer: random operands through the x87 unit and the software arithmetic, one minute"
cmake --build "$root/build-fuzz" -j "$jobs" --target arithmetic_fuzzer
corpus=$(mktemp -d)
cp "$root"/fuzz/arithmetic-corpus/* "$corpus"/
"$root/build-fuzz/fuzz/arithmetic_fuzzer" -max_total_time=60 -print_final_stats=1 "$corpus" 2>&1 | tail -n 6
rm -rf "$corpus"

echo "== aarch64 under qemu: cross-build; calc, oracle, cli and window tests; batch answers against the x86-64 build"
dpkg --print-foreign-architectures | grep -qx arm64 || dpkg --add-architecture arm64
install_missing g++-aarch64-linux-gnu qemu-user \
  qt6-base-dev:arm64 libgl-dev:arm64 libfontconfig-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libmpfr-dev:arm64 libgmp-dev:arm64
cmake -S "$root" -B "$root/build-aarch64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVOLTIRA_TESTS=ON -DVOLTIRA_REFERENCE_CALC="$root/build-ci/cli/voltira-calc"
cmake --build "$root/build-aarch64" -j "$jobs"
# The soak test (10,000 Calculates, memory bounded) is left out: it checks the
# shell's memory, not the arithmetic, runs natively above, and takes minutes
# under the emulator.
# The number texts against std::to_chars: a tenth of the random numbers
# under the emulator (the whole million natively and under Wine), where the
# exact digit generator's big integers run about twenty times slower.
VOLTIRA_DOUBLE_TEXT_CASES=100000 \
  ctest --test-dir "$root/build-aarch64" --output-on-failure --timeout 900 -j "$jobs" -E '^app_soak_test$'

echo "== web build: voltira-calc.js and the page for WebAssembly; calc, analysis and cli tests under node, the page's tests in Chromium; batch answers against the x86-64 build (about 7 minutes on 2 cores: configure 2, build 3.5, tests 1.5)"
web_started=$SECONDS
# axe-core at the version tests/web/package-lock.json pins, for web_axe, by
# npm: the one that comes with Node.js where it does (NodeSource's nodejs
# carries its own and conflicts with Debian's npm package), else Debian's.
command -v npm >/dev/null || install_missing npm
npm ci --prefix "$root/tests/web" --no-audit --no-fund
cmake -S "$root" -B "$root/build-web" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/wasm32-emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVOLTIRA_TESTS=ON -DVOLTIRA_REFERENCE_CALC="$root/build-ci/cli/voltira-calc"
cmake --build "$root/build-web" -j "$jobs"
ctest --test-dir "$root/build-web" --output-on-failure --timeout 900 -j "$jobs"
echo "== web build took $((SECONDS - web_started)) s"

echo "== every test passed"
