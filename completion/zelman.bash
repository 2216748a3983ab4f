# bash completion for zelman: a search key is completed from the keywords of
# the manual zelman would use from the current directory, as zelman-check
# --keys lists them. Keys match without regard to ASCII letter case, so the
# rest of a keyword is given in the case of the last letter typed, or as the
# manual writes it when none was. Where there is no manual, nothing.

_zelman() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local key
  COMPREPLY=()
  # awk in the C locale compares bytes and folds ASCII letters only, as
  # zelman does.
  while IFS= read -r key; do
    printf -v key '%q' "$key"
    COMPREPLY+=("$key")
  done < <(zelman-check --keys 2>/dev/null | ZELMAN_PREFIX=$cur LC_ALL=C awk '
    BEGIN {
      prefix = ENVIRON["ZELMAN_PREFIX"]
      n = length(prefix)
      fold = ""
      for (i = n; i > 0 && fold == ""; i--) {
        c = substr(prefix, i, 1)
        if (c ~ /[a-z]/) fold = "lower"
        if (c ~ /[A-Z]/) fold = "upper"
      }
    }
    toupper(substr($0, 1, n)) == toupper(prefix) {
      rest = substr($0, n + 1)
      if (fold == "lower") rest = tolower(rest)
      if (fold == "upper") rest = toupper(rest)
      print prefix rest
    }')
}
complete -F _zelman zelman
