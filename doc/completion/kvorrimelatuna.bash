# bash completion of kvorrimelatuna's options. Words are not completed, and
# after "--" everything is a word.
_kvorrimelatuna() {
  local cur=${COMP_WORDS[COMP_CWORD]} i
  for ((i = 1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -- ]] && return 0
  done
  [[ $cur == -* ]] || return 0
  COMPREPLY=($(compgen -W '--help --version --json --english --expand --table --text --count --' -- "$cur"))
}
complete -F _kvorrimelatuna kvorrimelatuna
