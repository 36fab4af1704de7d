#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. tools/packages.sh
qz_install_packages
build=${QZ_BUILD_DIR:-build/asan}
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_SANITIZE=ON -DQZ_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs"
qz_start_xvfb
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
# The audio device's own threads and the sound engine's, and the movie decoder's, under
# ThreadSanitizer (without arguments, which select tests of the main build).
if [ $# -eq 0 ]; then
  tsan=${QZ_TSAN_BUILD_DIR:-build/tsan}
  cmake -S . -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_SANITIZE_THREAD=ON -DQZ_BUILD_BENCH=OFF
  cmake --build "$tsan" -j "$jobs" --target sound_tests movie_source_test
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/support/tsan-third-party.supp" \
    ctest --test-dir "$tsan" --output-on-failure -j "$jobs" -R '^(AudioDevice|MovieSource|VoicePlayback|VoiceChatTest)'
fi
