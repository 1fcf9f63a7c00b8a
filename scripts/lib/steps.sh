# step NAME COMMAND...: runs the command and prints how long it took, failed or not, so that a slow
# step shows in every log; a failure still ends the caller (set -e) with the command's status.
step() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  local took=$((SECONDS - start))
  printf '%s: %s took %d min %02d s%s\n' "${STEP_LOG_NAME:-$0}" "$name" $((took / 60)) $((took % 60)) \
    "$([ "$status" -eq 0 ] || echo " and failed ($status)")"
  return "$status"
}
