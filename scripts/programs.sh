# The one list of programs, src/programs/programs.list, read for the shell
# scripts that go over the programs. Sourced, not run:
#   source scripts/programs.sh
# Each function takes a program's FOLDER (its column in the list).
kelvo_programs_list="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src/programs/programs.list"

# The list's rows without comments.
kelvo_program_rows() {
  awk '!/^#/ && NF' "$kelvo_programs_list"
}

# A column of FOLDER's row, by its name in the list's heading.
kelvo_program_field() {  # FOLDER COLUMN
  awk -v folder="$1" -v column="$2" '
    BEGIN {
      split("NAME FOLDER CONVENTION PACKAGED CORRECT WRONG PRESENTATION JUDGE STDIN CALL", names)
      for (i in names) index_of[names[i]] = i
      if (!(column in index_of)) { print "programs.sh: no column " column > "/dev/stderr"; exit 2 }
    }
    !/^#/ && NF && $2 == folder { print $(index_of[column]); found = 1; exit }
    END { if (!found) { print "programs.sh: no program in folder " folder > "/dev/stderr"; exit 2 } }
  ' "$kelvo_programs_list"
}

# The folders of the programs that judge under a system's call (those with a
# CALL and a status for CORRECT!).
kelvo_judging_programs() {
  kelvo_program_rows | awk '$5 != "-" && $10 != "-" { print $2 }'
}

# The programs scripts/package.sh writes as single files, as NAME FOLDER
# lines.
kelvo_packaged_programs() {
  kelvo_program_rows | awk '$4 == "yes" { print $1, $2 }'
}

# The folders of the packaged programs that judge (a status for CORRECT!):
# those the package test builds and runs on every compiler.
kelvo_packaged_judging_programs() {
  kelvo_program_rows | awk '$4 == "yes" && $5 != "-" { print $2 }'
}

# FOLDER's exit status for kelvo-verifier's exit status VERDICT (0 CORRECT!,
# 1 WRONG OUTPUT, 2 PRESENTATION ERROR, 3 JUDGE ERROR).
kelvo_program_status() {  # FOLDER VERDICT
  local columns=(CORRECT WRONG PRESENTATION JUDGE)
  kelvo_program_field "$1" "${columns[$2]}"
}

# FOLDER's arguments under its system, one a line, for the given case file,
# judges' answer file, team output and feedback directory.
kelvo_program_call() {  # FOLDER IN ANS OUT FEEDBACK
  local call arg
  call=$(kelvo_program_field "$1" CALL)
  [[ $call != - ]] || return 0
  IFS=, read -ra parts <<<"$call"
  for arg in "${parts[@]}"; do
    arg=${arg//@IN@/$2}
    arg=${arg//@ANS@/$3}
    arg=${arg//@OUT@/$4}
    printf '%s\n' "${arg//@FEEDBACK@/$5}"
  done
}
