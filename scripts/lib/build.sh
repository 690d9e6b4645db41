# The build trees' configurations, shared by the scripts that build into them (scripts/build, scripts/package,
# scripts/bench, the installer tests): one tree per target under build/.
#   native       the portable core, RelWithDebInfo
#   native-asan  the same with AddressSanitizer and UndefinedBehaviorSanitizer at -O1, asserts on
#   windows      Windows x64 as it ships: -O2, with debug information that scripts/package splits off,
#                source paths relative to the tree (the same tree gives the same files wherever it is); the
#                COM benchmark defined, built only when asked for (scripts/bench)
#   windows32    the add-on's side built 32-bit, against the windows tree's server

FOLIO_ROOT=${FOLIO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}

# folio_target_args TARGET: sets the array folio_args to the tree's cmake arguments; fails on an unknown one.
folio_target_args() {
  local root=$FOLIO_ROOT relative="-ffile-prefix-map=$FOLIO_ROOT/="
  case "$1" in
    native) folio_args=() ;;
    native-asan)
      # -O1, as the sanitizers' own advice goes: a third less compile time than -O2.
      folio_args=(-DFOLIO_SANITIZE=ON -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g"
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g")
      ;;
    windows)
      # -O2 (RelWithDebInfo): -O3 costs the test programs half as much compile time again.
      folio_args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo
        -DCMAKE_C_FLAGS="$relative" -DCMAKE_CXX_FLAGS="$relative" -DFOLIO_PACKAGE_VERSION= -DFOLIO_BENCH=ON)
      ;;
    windows32)
      folio_args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake"
        -DFOLIO_SERVER_BIN="$root/build/windows/bin")
      ;;
    *) return 1 ;;
  esac
}

# folio_configure TARGET: configures build/TARGET, again whenever its arguments changed since (a tree made
# by an older checkout, or moved); the log goes to build/TARGET.configure.log.
folio_configure() {
  local target=$1 tree="$FOLIO_ROOT/build/$1" wanted
  folio_target_args "$target" || { echo "build: unknown target $target" >&2; return 2; }
  wanted=$(printf '%s\n' "${folio_args[@]}")
  [ -f "$tree/CMakeCache.txt" ] && [ "$(cat "$tree/.folio-args" 2>/dev/null)" = "$wanted" ] && return 0
  mkdir -p "$FOLIO_ROOT/build"
  rm -f "$tree/.folio-args"
  cmake -S "$FOLIO_ROOT" -B "$tree" -G Ninja "${folio_args[@]}" >"$tree.configure.log" 2>&1 \
    || { cat "$tree.configure.log" >&2; return 1; }
  printf '%s\n' "$wanted" >"$tree/.folio-args"
}

# folio_stage_program PROGRAM DEST SYMBOLS: the shipped form of a built program: DEST stripped, naming its
# debug information SYMBOLS/<name>.debug through a debug link (DEST and SYMBOLS absolute). Stripping writes
# a time stamp into the file: SOURCE_DATE_EPOCH's, by default the commit's, so that the files stay the same.
folio_stage_program() {
  local program=$1 dest=$2 symbols=$3 name
  name=$(basename "$program")
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$FOLIO_ROOT" log -1 --format=%ct 2>/dev/null || echo 0)}
  x86_64-w64-mingw32-objcopy --only-keep-debug "$program" "$symbols/$name.debug" \
    && x86_64-w64-mingw32-strip --strip-all -o "$dest" "$program" \
    && (cd "$symbols" && x86_64-w64-mingw32-objcopy --add-gnu-debuglink="$name.debug" "$dest")
}
