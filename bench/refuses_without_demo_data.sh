#!/bin/bash
# Runs each benchmark program given from a build folder of its own that holds no demo data, and
# fails unless every benchmark it ran was skipped saying so: a figure of a run without the data is
# a figure of kinds with zero values and scenes without pictures.
# Usage: refuses_without_demo_data.sh SCRATCH_FOLDER PROGRAM...
set -u
scratch=$1
shift
rm -rf "$scratch"
mkdir -p "$scratch/bench"
failed=0
for program in "$@"; do
    name=$(basename "$program")
    # Linked, not copied where the file system allows: the program finds its data beside itself.
    ln -f "$program" "$scratch/bench/$name" 2>/dev/null || cp "$program" "$scratch/bench/$name"
    output=$("$scratch/bench/$name" --benchmark_format=json 2>/dev/null)
    runs=$(grep -c '"run_type"' <<<"$output")
    refused=$(grep -c '"error_message": "no demo data' <<<"$output")
    if [ "$runs" -eq 0 ] || [ "$refused" -ne "$runs" ]; then
        echo "$name: $refused of its $runs benchmarks refused to run without the demo data"
        failed=1
    fi
    if ! grep -q '"demo_data": "missing ' <<<"$output"; then
        echo "$name: its header does not say that the demo data is missing"
        failed=1
    fi
done
rm -rf "$scratch"
exit $failed
