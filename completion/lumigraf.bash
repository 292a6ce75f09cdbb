# bash completion for lumigraf                              -*- shell-script -*-
# Completes the program's options (short and long), the common X toolkit
# options, and file names, also for the picture file of --output. Plot
# lists, labels, the separator, the skip count, the ranges and a date
# format are typed by the user, so nothing is offered after those options.

_lumigraf()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=""
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    # Long options that take an argument end in "=".
    local long="--no-axes --binary --function-plot= --help --labels= --no-lines
        --phase-plot= --no-pixmap --same-scale --verbose --black-and-white
        --label-seperator= --no-pipe --pipe --read-labels --skip-lines=
        --version --tolerant --watch --output= --xrange= --yrange= --date-format=
        --decimal-comma --grid --xlog --ylog"
    local short="-a -b -f -h -l -n -p -s -v -B -L -N -P -R -S -V -X"
    local xt_with_value="-background -bg -bd -bordercolor -borderwidth -bw
        -display -fg -fn -font -foreground -geometry -name -selectionTimeout
        -title -xnllanguage -xrm"
    local xt_alone="-iconic -reverse -rv +rv -synchronous +synchronous"

    # bash splits "--skip-lines=3" at the "=", so the value of a long
    # option is the word after an "=". The value of --output is a file name.
    local before=""
    ((COMP_CWORD > 1)) && before=${COMP_WORDS[COMP_CWORD - 2]}
    if [[ ($prev == = && $before == --output) || ($cur == = && $prev == --output) ]]; then
        [[ $cur == = ]] && cur=""
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "$cur"))
        return 0
    fi
    [[ $cur == =* || $prev == = ]] && return 0
    case $prev in
        -f | -p | -l | -L | -S | --function-plot | --phase-plot | --labels | \
            --label-seperator | --skip-lines | --date-format)
            return 0
            ;;
    esac
    local opt
    for opt in $xt_with_value; do
        [[ $prev == "$opt" ]] && return 0
    done

    case $cur in
        --*=*)
            return 0
            ;;
        --*)
            COMPREPLY=($(compgen -W "$long" -- "$cur"))
            if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
                compopt -o nospace 2>/dev/null
            fi
            return 0
            ;;
        [-+]*)
            COMPREPLY=($(compgen -W "$short $long $xt_with_value $xt_alone" -- "$cur"))
            if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then
                compopt -o nospace 2>/dev/null
            fi
            return 0
            ;;
    esac

    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _lumigraf lumigraf
