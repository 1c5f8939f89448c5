#!/usr/bin/env bash
# Sets the project up on a Debian machine: installs the packages that are missing, builds, and
#   run   - builds the programs (Release, clang), generates the demo data beside them when missing and
#           starts the planning program;
#   test  - builds everything with warnings as errors and runs every test under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build clang pkg-config qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libcurl4-openssl-dev qtkeychain-qt6-dev libxlsxwriter-dev libminizip-dev libfreexl-dev fonts-liberation2
          fonts-dejavu-core qt6-translations-l10n
          # the tests open written workbooks in LibreOffice Calc and compare every value
          libreoffice-calc-nogui
          # the map tab's test reads its printed PDF back (pdftotext, pdfinfo)
          poppler-utils
          # the runtime of clang's sanitizers, which clang only recommends
          libclang-rt-dev
          # the format check, pinned to the clang-format of Debian 12's clang
          clang-format-14
          # the linker of every build (CMakeLists.txt)
          lld)

install_missing() {
    local missing=() p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing missing packages: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo=sudo
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

# ORV_JOBS caps the parallel jobs of the build and the tests (a machine shared with other builds).
njobs() { echo "${ORV_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

build() { # <dir> <cmake args...>
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$(njobs)"
}

# The sanitizers of a clang build end a test program (or a program it starts) at its first fault,
# leaks included, with the stack of the fault.
sanitize_options() {
    export ASAN_OPTIONS="detect_leaks=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}

# Every C++ file that git knows is as .clang-format lays it out; the files that are not are named.
check_format() {
    local bad
    bad=$(git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run 2>&1 |
        sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
    if [ -n "$bad" ]; then
        echo "Out of format (clang-format-14 -i <file>):" >&2
        echo "$bad" >&2
        exit 1
    fi
}

case "${1:-}" in
run)
    install_missing
    # clang, the compiler the test command checks the whole tree with.
    build build/release -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=Release \
        -DORV_BUILD_TESTS=OFF
    bin=build/release/bin
    # The generator names the files of the set.
    mapfile -t files < <("$bin/OrvDemo" files)
    missing=0
    for f in "${files[@]}"; do
        [ -f "$bin/$f" ] || missing=1
    done
    if ((missing)); then
        echo "Generating the demo data in $bin ..."
        if ! "$bin/OrvDemo" generate --scale full --out "$bin" || ! "$bin/OrvDemo" validate "$bin"; then
            # Taken away, so that the next run generates them again instead of starting on them.
            for f in "${files[@]}"; do rm -f "$bin/$f"; done
            echo "The demo data could not be generated or failed the validator." >&2
            exit 1
        fi
    fi
    exec "$bin/Orv4" "${@:2}"
    ;;
test)
    install_missing
    check_format
    # Everything, the programs of the run command, tests, picture programs, fuzz targets and
    # benchmarks, built with clang (the run command's compiler) under AddressSanitizer and
    # UndefinedBehaviorSanitizer with warnings as errors; then every test runs: a read of freed
    # memory, an overflow or undefined behaviour fails the test that does it. The benchmarks are
    # only built, so that they keep building. Line tables only: enough for the stack of a fault,
    # and a tenth of the disk that full debug information takes.
    sanitize_options
    build build/asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=Debug \
        -DORV_WERROR=ON -DORV_BUILD_TESTS=ON -DORV_BUILD_BENCH=ON -DORV_SANITIZE=ON \
        -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
    (cd build/asan && ctest --output-on-failure --timeout 900 -j "$(njobs)")
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
