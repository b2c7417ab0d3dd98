# The run of velmira-issue that the issue tool's tests check. Sourced after
# checks.sh, with $tool set.

# run ARGS...: status, out and err of the tool.
run() {
  "$tool" "$@" >stdout 2>stderr </dev/null
  status=$?
  out=$(cat stdout)
  err=$(cat stderr)
}
expect() {  # what status
  [ "$status" -eq "$2" ] || fail "$1: status $status, want $2 (stdout: $out; stderr: $err)"
}
